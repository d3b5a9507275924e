/*
 * Sorts a cancellation's error code into one of three texts for the user; a code without a case of
 * its own falls to the general service text.
 */
#include "speech/EngineFailureText.h"

QString EngineFailureText::forCancellation(const CancellationDetails &details) {
    switch (details.errorCode) {
    case CancellationErrorCode::AuthenticationFailure:
    case CancellationErrorCode::Forbidden:
        return kAuthenticationText;
    case CancellationErrorCode::ConnectionFailure:
    case CancellationErrorCode::ServiceTimeout:
    case CancellationErrorCode::ServiceUnavailable:
        return kConnectionLostText;
    default:
        return kServiceErrorText;
    }
}
