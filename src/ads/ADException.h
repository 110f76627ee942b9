/*
 * Defines a small exception family for ads: a common base and one class each for failed showing
 * and failed loading. A reason is a struct holding a fixed text, and the exception's constructor
 * passes that text on as its message. A handler for ADException catches both kinds.
 */
#pragma once
// The errors of the ad module: an ad that cannot show and an ad that cannot load, each with its
// reason. Nothing raises them today; they keep the reasons' texts in one place.
#include <stdexcept>
#include <string>

namespace Pelk::Ads {

class ADException : public std::runtime_error {
public:
    explicit ADException(const std::string& message) : std::runtime_error(message) {}
    // The inner exception is accepted but not kept, so what() gives only the message and the cause
    // cannot be read back.
    ADException(const std::string& message, const std::exception& /*inner*/)
        : std::runtime_error(message) {}
};

class ADCanNotDisplayException : public ADException {
public:
    // The constants have the struct's own type, which is incomplete inside its body, so they are
    // only declared here and defined after the class.
    struct ADCanNotDisplayReason {
        const char* Messaage;
        static const ADCanNotDisplayReason None, Disable, LessMinInterval, PlatformNotSupport,
            NotReady, AdidMissing, Other;
    };
    // The text is copied into the exception, so the reason need not outlive it. It must not be
    // null, since a std::string is built from it.
    explicit ADCanNotDisplayException(const ADCanNotDisplayReason& reason)
        : ADException(reason.Messaage) {}
};

// Being inline, the definitions may appear in every unit that includes this header and still name
// one object each. A reason added to the struct needs an entry here too.
inline const ADCanNotDisplayException::ADCanNotDisplayReason
    ADCanNotDisplayException::ADCanNotDisplayReason::None{"none"},
    ADCanNotDisplayException::ADCanNotDisplayReason::Disable{"disable"},
    ADCanNotDisplayException::ADCanNotDisplayReason::LessMinInterval{"lessMinInterval"},
    ADCanNotDisplayException::ADCanNotDisplayReason::PlatformNotSupport{"platformNotSupport"},
    ADCanNotDisplayException::ADCanNotDisplayReason::NotReady{"notReady"},
    ADCanNotDisplayException::ADCanNotDisplayReason::AdidMissing{"adidMissing"},
    ADCanNotDisplayException::ADCanNotDisplayReason::Other{"other"};

class ADLoadErrorException : public ADException {
public:
    struct ADLoadErrorReason {
        const char* Message;
        static const ADLoadErrorReason InvalidID, Timeout, PlatformError, IsShowing;
    };
    // A load error can be built only with an inner exception at hand, though the base keeps just
    // the reason's text.
    ADLoadErrorException(const ADLoadErrorReason& reason, const std::exception& inner)
        : ADException(reason.Message, inner) {}
};

// Same pattern as the display reasons: the names are declared in the struct and get their texts
// here.
inline const ADLoadErrorException::ADLoadErrorReason
    ADLoadErrorException::ADLoadErrorReason::InvalidID{"invalidID"},
    ADLoadErrorException::ADLoadErrorReason::Timeout{"timeout"},
    ADLoadErrorException::ADLoadErrorReason::PlatformError{"platformError"},
    ADLoadErrorException::ADLoadErrorReason::IsShowing{"isShowing"};

} // namespace Pelk::Ads
