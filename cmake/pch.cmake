# Precompiled headers.
#
# Almost all of a translation unit's compile time goes into parsing the standard library and Qt headers again
# (about 130k lines for a file that includes just QString and QDateTime), so each group of targets shares one
# precompiled header of the heavy, stable headers its files use. The first target of a group compiles it and the
# others reuse it (REUSE_FROM), so each set is compiled once per configuration. -Winvalid-pch (with -Werror in CI)
# fails the build where a target's flags would make the compiler ignore a reused header.
#
# The sets follow the layering: the layers below ui see QtCore and the standard library only, ui adds the QtGui and
# QtWidgets pieces it uses, and the tests add GoogleTest (and QTest for the window tests). Headers are listed
# verbatim rather than through a file of ours, so the generated header is the same text in every clone and the
# compiler cache can share the precompiled header, and with it every object, between clones.

set(MORVANE_PCH_CORE
    <algorithm>
    <array>
    <chrono>
    <cmath>
    <concepts>
    <cstddef>
    <cstdint>
    <exception>
    <functional>
    <limits>
    <map>
    <memory>
    <optional>
    <set>
    <type_traits>
    <unordered_map>
    <utility>
    <variant>
    <vector>
    <QByteArray>
    <QCoreApplication>
    <QDateTime>
    <QDebug>
    <QDir>
    <QFile>
    <QFileInfo>
    <QFuture>
    <QFutureWatcher>
    <QHash>
    <QList>
    <QLocale>
    <QObject>
    <QPointer>
    <QPromise>
    <QString>
    <QStringList>
    <QTimer>
    <QUrl>
    [["core/res.h"]])

set(MORVANE_PCH_UI
    ${MORVANE_PCH_CORE}
    <QColor>
    <QFont>
    <QFontMetricsF>
    <QImage>
    <QKeyEvent>
    <QMouseEvent>
    <QPainter>
    <QPainterPath>
    <QPixmap>
    <QApplication>
    <QHBoxLayout>
    <QLabel>
    <QLineEdit>
    <QScrollArea>
    <QScrollBar>
    <QVBoxLayout>
    <QWidget>)

set(MORVANE_PCH_TEST ${MORVANE_PCH_CORE} <gtest/gtest.h> <gmock/gmock.h>)
set(MORVANE_PCH_TEST_UI ${MORVANE_PCH_UI} <gtest/gtest.h> <gmock/gmock.h> <QSignalSpy> <QTest>)
# QTest names its test's folder in a define, which differs per folder: the journeys have their own copy.
set(MORVANE_PCH_JOURNEY ${MORVANE_PCH_TEST_UI})

# morvane_use_pch(<target> <CORE|UI|TEST|TEST_UI|JOURNEY>): gives the target the precompiled header of the set, compiled by
# the set's first target and reused by the others, and compiles its files in batches (cmake/unity.cmake).
function(morvane_use_pch target set)
    get_property(owner GLOBAL PROPERTY MORVANE_PCH_OWNER_${set})
    if(owner)
        target_precompile_headers(${target} REUSE_FROM ${owner})
    else()
        target_precompile_headers(${target} PRIVATE ${MORVANE_PCH_${set}})
        set_property(GLOBAL PROPERTY MORVANE_PCH_OWNER_${set} ${target})
    endif()
    morvane_unity(${target})
endfunction()
