#pragma once

#include <QDebug>
#include <QString>
#include <exception>
#include <functional>

/*
 * The application's one logger. Every event passes the filter (CustomLogFilter: only error-level events are
 * written) and the printer (CustomLogPrinter: the level's colour prefix, the message, the reset sequence),
 * and each written event is exactly one line on standard output. Used from the user-interface thread only.
 */

enum class LogLevel { debug, info, warning, error };

struct CustomLogFilter final {
    static bool shouldLog(LogLevel level) { return level == LogLevel::error; }
};

struct CustomLogPrinter final {
    static QString colorPrefix(LogLevel level);
    // One output line: prefix, message, reset; line breaks inside the message are kept on that one line.
    static QString print(LogLevel level, const QString& message);
};

class Logger final {
public:
    using Output = std::function<void(const QString& line)>;

    void debug(const QString& message) { log(LogLevel::debug, message); }
    void info(const QString& message) { log(LogLevel::info, message); }
    void warning(const QString& message) { log(LogLevel::warning, message); }
    void error(const QString& message) { log(LogLevel::error, message); }
    void log(LogLevel level, const QString& message);

    // Where written lines go; standard output when unset. Returns the previous output.
    Output setOutput(Output output);

private:
    Output m_output;
};

Logger& logger();

// The stack of the calling thread as text, one frame a line.
QString currentStackTrace();

// Text forms of the causes that resErr and the catch sites log.
inline QString logText(const QString& text) {
    return text;
}
inline QString logText(const char* text) {
    return QString::fromUtf8(text);
}
inline QString logText(const std::exception& e) {
    return QString::fromUtf8(e.what());
}
template <typename T>
QString logText(const T& value) requires requires(QDebug d, const T& v) {
    d << v;
}
{
    QString out;
    QDebug(&out).noquote().nospace() << value;
    return out;
}
