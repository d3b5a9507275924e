/*
 * Maps cancellation error codes to their names as text, matching the enumerators' spelling. The
 * name depends on the code alone; the reason and the details play no part in it.
 */
#include "platform/speechsdk/CancellationDetails.h"

QString CancellationDetails::errorCodeName(CancellationErrorCode code) {
    // There is no default case, so a compiler that checks switches over enums can point out an
    // enumerator added without a name.
    switch (code) {
    case CancellationErrorCode::NoError:
        return QStringLiteral("NoError");
    case CancellationErrorCode::AuthenticationFailure:
        return QStringLiteral("AuthenticationFailure");
    case CancellationErrorCode::BadRequest:
        return QStringLiteral("BadRequest");
    case CancellationErrorCode::TooManyRequests:
        return QStringLiteral("TooManyRequests");
    case CancellationErrorCode::Forbidden:
        return QStringLiteral("Forbidden");
    case CancellationErrorCode::ConnectionFailure:
        return QStringLiteral("ConnectionFailure");
    case CancellationErrorCode::ServiceTimeout:
        return QStringLiteral("ServiceTimeout");
    case CancellationErrorCode::ServiceError:
        return QStringLiteral("ServiceError");
    case CancellationErrorCode::ServiceUnavailable:
        return QStringLiteral("ServiceUnavailable");
    case CancellationErrorCode::RuntimeError:
        return QStringLiteral("RuntimeError");
    case CancellationErrorCode::BadRequestParameters:
        return QStringLiteral("BadRequestParameters");
    }
    // Reached for a value outside the enumerators, such as a number cast to the enum.
    return QString();
}
