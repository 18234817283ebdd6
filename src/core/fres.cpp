/*
 * Turns caught exceptions into text for the log, unwrapping nested ones by recursion.
 */
#include "core/fres.h"

#include <QException>

namespace fres_detail {

QString exceptionText(const std::exception_ptr& error) {
    try {
        // Rethrowing is how the type behind the pointer is reached; the wrapper is caught first
        // because it is a std::exception too.
        std::rethrow_exception(error);
    } catch (const QUnhandledException& e) {
        if (e.exception()) {
            return exceptionText(e.exception());
        }
        return QStringLiteral("unhandled exception");
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown exception");
    }
}

void logException(const std::exception_ptr& error) {
    logger().error(exceptionText(error));
    logger().error(currentStackTrace());
}

} // namespace fres_detail
