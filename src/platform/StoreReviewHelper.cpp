/*
 * Passes a store-review request straight through to one static Java method by name; no result
 * comes back to the caller.
 */
#include "src/platform/StoreReviewHelper.h"

#include "src/platform/AndroidUtil.h"

namespace Pelk::Mox::ToolBox::StoreReview {

void StoreReviewHelper::RequestReview() { Android::AndroidNativeUtility::RequestStoreReview(); }

void Android::AndroidNativeUtility::RequestStoreReview() {
    Common::AndroidUtil::CallJavaStaticMethod(ANDROID_JAVA_UTILITY_CLASS, "RequestStoreReview", {});
}

} // namespace Pelk::Mox::ToolBox::StoreReview
