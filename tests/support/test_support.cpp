/*
 * Gives tests the source folder, fixed at build time, and a logger output that collects lines.
 */
#include "support/test_support.h"

#include "core/logger.h"

namespace test {

QString sourceDir() {
    return QStringLiteral(MORVANE_SOURCE_DIR);
}

LogCapture::LogCapture()
    : m_previous(logger().setOutput([this](const QString& line) { m_lines << line; })) {}

// The output set above holds `this`, so it must be replaced before m_lines goes.
LogCapture::~LogCapture() {
    logger().setOutput(m_previous);
}

} // namespace test
