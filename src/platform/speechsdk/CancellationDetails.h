#pragma once

#include <QString>

enum class CancellationReason { Error = 1, EndOfStream = 2 };

enum class CancellationErrorCode {
    NoError = 0,
    AuthenticationFailure = 1,
    BadRequest = 2,
    TooManyRequests = 3,
    Forbidden = 4,
    ConnectionFailure = 5,
    ServiceTimeout = 6,
    ServiceError = 7,
    ServiceUnavailable = 8,
    RuntimeError = 9,
    BadRequestParameters = 10,
};

// Why a recognition or synthesis was cancelled, with the details as the service or the
// connection gave them (possibly empty).
struct CancellationDetails {
    CancellationReason reason = CancellationReason::Error;
    CancellationErrorCode errorCode = CancellationErrorCode::NoError;
    QString errorDetails;

    // "AuthenticationFailure", "BadRequestParameters", ...
    static QString errorCodeName(CancellationErrorCode code);
    QString errorCodeName() const { return errorCodeName(errorCode); }
};
