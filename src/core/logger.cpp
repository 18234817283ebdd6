/*
 * Drops events the filter refuses, formats the others as one coloured line, and hands each line to
 * the output that was set or else to standard output.
 */
#include "core/logger.h"

#include <cstdio>
#include <cstdlib>
#include <execinfo.h>

QString CustomLogPrinter::colorPrefix(LogLevel level) {
    switch (level) {
    case LogLevel::debug:
        return QStringLiteral("\033[30;1m");
    case LogLevel::info:
        return QStringLiteral("\033[34;1m");
    case LogLevel::warning:
        return QStringLiteral("\033[33;1m");
    case LogLevel::error:
        return QStringLiteral("\033[31;1m");
    }
    return {};
}

QString CustomLogPrinter::print(LogLevel level, const QString& message) {
    QString flat = message;
    // A line break becomes a backslash and an "n", so one event can't spread over several lines.
    flat.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return colorPrefix(level) + flat + QStringLiteral("\033[0m");
}

void Logger::log(LogLevel level, const QString& message) {
    if (!CustomLogFilter::shouldLog(level)) {
        return;
    }
    const QString line = CustomLogPrinter::print(level, message);
    if (m_output) {
        m_output(line);
        return;
    }
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    // Flushed at once, so the line is not lost in the buffer if the program crashes next.
    std::fflush(stdout);
}

Logger::Output Logger::setOutput(Output output) {
    // After the swap the parameter holds the previous output, which is returned.
    std::swap(m_output, output);
    return output;
}

Logger& logger() {
    static Logger instance;
    return instance;
}

QString currentStackTrace() {
    void* frames[64];
    const int count = backtrace(frames, 64);
    char** symbols = backtrace_symbols(frames, count);
    QStringList lines;
    // Frame 0 is this function itself. With no symbols the text is empty.
    for (int i = 1; i < count && symbols; ++i) {
        lines << QString::fromLocal8Bit(symbols[i]);
    }
    // The strings live inside this one block, so they must not be freed singly.
    std::free(symbols);
    return lines.join(QLatin1Char('\n'));
}
