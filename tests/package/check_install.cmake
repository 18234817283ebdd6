# Installs a build into a scratch prefix and checks what is there (the ctest test package.install):
#   cmake -DBUILD_DIR=... -DPREFIX=... -DAPP_ID=... -DVERSION=... -DBINDIR=bin -DDATADIR=share
#         -DOWN_PROGRAMS_FROM_BIN=../libexec/morvane -DICON_SIZES=16,24,... -P check_install.cmake
cmake_minimum_required(VERSION 3.25)

function(fail message)
    message(SEND_ERROR "${message}")
endfunction()

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
    OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()

set(bin "${PREFIX}/${BINDIR}/morvane")
cmake_path(ABSOLUTE_PATH OWN_PROGRAMS_FROM_BIN BASE_DIRECTORY "${PREFIX}/${BINDIR}" NORMALIZE
    OUTPUT_VARIABLE own_programs)
set(typst "${own_programs}/typst")
set(data "${PREFIX}/${DATADIR}")
set(doc "${data}/doc/morvane")
set(expected
    "${bin}" "${typst}"
    "${data}/applications/${APP_ID}.desktop"
    "${data}/metainfo/${APP_ID}.metainfo.xml"
    "${data}/icons/hicolor/scalable/apps/${APP_ID}.svg"
    "${doc}/copyright" "${doc}/qt_notice.txt" "${doc}/lgpl-3.0.txt" "${doc}/gpl-3.0.txt"
    "${doc}/typst_license.txt" "${doc}/typst_notice.txt" "${doc}/nunito_sans.txt" "${doc}/font_awesome.txt"
    "${doc}/sqlite.txt")
foreach(file IN LISTS expected)
    if(NOT EXISTS "${file}")
        fail("missing: ${file}")
    endif()
endforeach()

# Each icon is a PNG of its folder's size: the width and height of the header's IHDR chunk.
string(REPLACE "," ";" sizes "${ICON_SIZES}")
foreach(size IN LISTS sizes)
    set(icon "${data}/icons/hicolor/${size}x${size}/apps/${APP_ID}.png")
    if(NOT EXISTS "${icon}")
        fail("missing: ${icon}")
        continue()
    endif()
    file(READ "${icon}" header HEX LIMIT 24)
    string(SUBSTRING "${header}" 32 16 dimensions)
    string(SUBSTRING "${dimensions}" 0 8 width_hex)
    string(SUBSTRING "${dimensions}" 8 8 height_hex)
    math(EXPR width "0x${width_hex}")
    math(EXPR height "0x${height_hex}")
    if(NOT header MATCHES "^89504e47" OR NOT width EQUAL size OR NOT height EQUAL size)
        fail("${icon} is no ${size}x${size} PNG (${width}x${height})")
    endif()
endforeach()

file(READ "${data}/applications/${APP_ID}.desktop" desktop)
if(NOT desktop MATCHES "\nIcon=${APP_ID}\n" OR NOT desktop MATCHES "\nExec=morvane[ \n]")
    fail("the desktop entry does not start morvane with the icon ${APP_ID}")
endif()
file(READ "${data}/metainfo/${APP_ID}.metainfo.xml" metainfo)
if(NOT metainfo MATCHES "<id>${APP_ID}</id>" OR NOT metainfo MATCHES "<release version=\"${VERSION}\" date=\"[0-9-]+\"")
    fail("the AppStream metadata does not name ${APP_ID} and release ${VERSION}")
endif()
file(READ "${doc}/qt_notice.txt" notice)
if(notice MATCHES "{[a-z_]+}")
    fail("Qt's notice keeps a placeholder: ${CMAKE_MATCH_0}")
endif()

# The installed programs run, the binary without a display. Each case: its arguments, the exit code, and a
# pattern that its standard output followed by its error output must match.
execute_process(COMMAND "${typst}" --version OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^typst [0-9]+\\.[0-9]+\\.[0-9]+")
    fail("the installed Typst does not run: ${rc} ${out}")
endif()
string(REPLACE "." "\\." version_pattern "${VERSION}")
set(cases
    "--version|0|^Morvane ${version_pattern}\n"
    "-v|0|^Morvane ${version_pattern}\n"
    "-platform,offscreen,--version|0|^Morvane ${version_pattern}\n"
    "-platform,offscreen,--help|0|^Usage: [^\n]*morvane \\[options\\]"
    "-platform,offscreen,--no-such-option|1|Unknown option 'no-such-option'")
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 args)
    list(GET case 1 expected_rc)
    list(GET case 2 pattern)
    string(REPLACE "," ";" args "${args}")
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
            "${bin}" ${args}
        OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 60)
    if(NOT rc EQUAL expected_rc OR NOT "${out}${err}" MATCHES "${pattern}")
        fail("morvane ${args}: exit ${rc} (${expected_rc} expected), output:\n${out}${err}")
    endif()
endforeach()

file(REMOVE_RECURSE "${PREFIX}")
