#pragma once
// Pelk::Mox::ToolBox::StoreReview::StoreReviewHelper: asks the maker's Java store-review class for an
// in-app review (AndroidNativeUtility). Nothing in the system calls it. Main thread only; an error of the
// Java call reaches the caller.
namespace Pelk::Mox::ToolBox::StoreReview {

class StoreReviewHelper {
public:
    static void RequestReview();
};

namespace Android {

class AndroidNativeUtility {
public:
    static constexpr const char* ANDROID_JAVA_UTILITY_CLASS =
        "com.pelk.mox.toolbox.googleplay.review.GoogleStoreReviewHelper";
    // AndroidUtil::CallJavaStaticMethod(ANDROID_JAVA_UTILITY_CLASS, "RequestStoreReview", no arguments).
    static void RequestStoreReview();
};

} // namespace Android

} // namespace Pelk::Mox::ToolBox::StoreReview
