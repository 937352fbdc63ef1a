# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows program folder and its two packages, made by CPack in the build folder:
#   cpack -G ZIP   the portable folder, which runs from wherever it is unpacked;
#   cpack -G NSIS  the installer (Program Files, Start menu, the .qnf file type).
#
# The folder holds the Qt and MinGW runtime DLLs the programs link and the Qt plugins they
# load, so it needs nothing installed. tests/packaging/windows-packages.sh checks that every
# DLL the programs import is either beside them or part of Windows.

# The version checker keeps its Windows name: "version.exe" would sit beside Windows'
# own version.dll.
set_target_properties(version PROPERTIES OUTPUT_NAME quorlan-version)

# Each program carries its version information (Explorer's Properties, the checker) and an
# application manifest: common controls 6, per-monitor DPI awareness, long paths.
string(SUBSTRING "${QUORLAN_RELEASE_DATE}" 0 4 QUORLAN_RC_YEAR)
foreach(program quorlan quorlan-cli version)
  get_target_property(QUORLAN_RC_NAME ${program} OUTPUT_NAME)
  if(NOT QUORLAN_RC_NAME)
    set(QUORLAN_RC_NAME ${program})
  endif()
  set(QUORLAN_RC_FILE ${QUORLAN_RC_NAME}.exe)
  if(program STREQUAL "quorlan")
    set(QUORLAN_RC_DESCRIPTION "Quorlan class editor")
  elseif(program STREQUAL "quorlan-cli")
    set(QUORLAN_RC_DESCRIPTION "Quorlan command line: export, import and check classes")
  else()
    set(QUORLAN_RC_DESCRIPTION "Quorlan version checker")
  endif()
  set(QUORLAN_RC_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/windows/${QUORLAN_RC_NAME}.manifest)
  configure_file(windows/program.manifest.in ${QUORLAN_RC_MANIFEST} @ONLY)
  configure_file(windows/program.rc.in ${CMAKE_CURRENT_BINARY_DIR}/windows/${QUORLAN_RC_NAME}.rc @ONLY)
  target_sources(${program} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/windows/${QUORLAN_RC_NAME}.rc)
  set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/windows/${QUORLAN_RC_NAME}.rc APPEND PROPERTY
               OBJECT_DEPENDS ${QUORLAN_RC_MANIFEST})
endforeach()

get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
if(NOT qt_core_dll)
  get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION)
endif()
get_filename_component(qt_bin_dir "${qt_core_dll}" DIRECTORY)
get_filename_component(qt_plugin_dir "${qt_bin_dir}/../plugins" ABSOLUTE)

set(qt_dlls Qt6Core Qt6Gui Qt6Widgets Qt6Concurrent Qt6Network)
foreach(dll IN LISTS qt_dlls)
  install(FILES ${qt_bin_dir}/${dll}.dll DESTINATION .)
endforeach()
# The platform plugin, and the style Qt chooses on Windows.
install(FILES ${qt_plugin_dir}/platforms/qwindows.dll DESTINATION platforms)
install(FILES ${qt_plugin_dir}/styles/qwindowsvistastyle.dll DESTINATION styles)

# The compiler's runtime: C++ library, exception support, threads. Debian ships them with
# their symbols (libstdc++ is 23 MB so); the copies installed are stripped.
set(runtime_dir ${CMAKE_BINARY_DIR}/mingw-runtime)
file(MAKE_DIRECTORY ${runtime_dir})
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
    message(FATAL_ERROR "The MinGW runtime ${dll} was not found beside ${CMAKE_CXX_COMPILER}")
  endif()
  execute_process(COMMAND ${CMAKE_STRIP} --strip-unneeded -o ${runtime_dir}/${dll} ${path}
                  RESULT_VARIABLE stripped)
  if(NOT stripped EQUAL 0)
    message(FATAL_ERROR "${CMAKE_STRIP} could not strip ${path}")
  endif()
  install(FILES ${runtime_dir}/${dll} DESTINATION .)
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)

# The editor's icons for Explorer, the Start menu and class files: rendered from the SVGs
# into .ico files (PNG images, which Windows reads from Vista on) and linked into quorlan.exe,
# the program's icon first, the class file's second.
find_program(RSVG_CONVERT rsvg-convert)
find_program(IM_CONVERT NAMES convert-im6.q16 convert)
if(RSVG_CONVERT AND IM_CONVERT)
  set(ico_dir ${CMAKE_CURRENT_BINARY_DIR}/ico)
  set(icos)
  foreach(name quorlan application-x-quorlan-class)
    set(svg ${CMAKE_CURRENT_SOURCE_DIR}/icons/${name}.svg)
    set(ico ${ico_dir}/${name}.ico)
    set(commands)
    set(pngs)
    foreach(size 16 24 32 48 256)
      list(APPEND commands COMMAND ${RSVG_CONVERT} --width=${size} --height=${size}
                                   --output=${ico_dir}/${name}-${size}.png ${svg})
      list(APPEND pngs ${ico_dir}/${name}-${size}.png)
    endforeach()
    add_custom_command(OUTPUT ${ico}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${ico_dir}
      ${commands}
      COMMAND ${IM_CONVERT} ${pngs} ${ico}
      DEPENDS ${svg}
      COMMENT "Windows icon ${name}.ico"
      VERBATIM)
    list(APPEND icos ${ico})
  endforeach()
  file(WRITE ${ico_dir}/quorlan.rc
       "1 ICON \"${ico_dir}/quorlan.ico\"\n2 ICON \"${ico_dir}/application-x-quorlan-class.ico\"\n")
  # The icons are made before the program, whose resource file names them.
  add_custom_target(quorlan_windows_icons DEPENDS ${icos})
  target_sources(quorlan PRIVATE ${ico_dir}/quorlan.rc)
  add_dependencies(quorlan quorlan_windows_icons)
  set(qnf_icon 1)
else()
  message(WARNING "rsvg-convert or ImageMagick's convert missing: quorlan.exe has no icon")
  set(qnf_icon 0)
endif()

set(CPACK_PACKAGE_NAME Quorlan)
set(CPACK_PACKAGE_VENDOR Ashwell)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_FILE_NAME Quorlan-${PROJECT_VERSION}-windows-x64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Quorlan)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Quorlan)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR "ZIP;NSIS")

# The .zip unpacks into one folder of the package's name (CPack's default for archives).

# A 64-bit, Unicode installer: NSIS makes 32-bit ones unless told, and CPack has no setting
# for it that reaches the top of the script. So CPack's own script template is used with
# that one line added after its first.
set(nsis_template ${CMAKE_ROOT}/Modules/Internal/CPack/NSIS.template.in)
if(NOT EXISTS ${nsis_template})
  message(FATAL_ERROR "CPack's NSIS template ${nsis_template} is missing")
endif()
file(READ ${nsis_template} template)
string(FIND "${template}" "\n" first_line_end)
string(SUBSTRING "${template}" 0 ${first_line_end} first_line)
math(EXPR rest_start "${first_line_end} + 1")
string(SUBSTRING "${template}" ${rest_start} -1 rest)
file(WRITE ${CMAKE_BINARY_DIR}/nsis/NSIS.template.in "${first_line}\n  Target amd64-unicode\n${rest}")
list(PREPEND CMAKE_MODULE_PATH ${CMAKE_BINARY_DIR}/nsis)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
# The name of the Start menu folder and of the entry in the installed programs.
set(CPACK_NSIS_PACKAGE_NAME Quorlan)
set(CPACK_NSIS_DISPLAY_NAME Quorlan)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_INSTALLED_ICON_NAME quorlan.exe)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
# Start menu: the editor and the version checker.
set(CPACK_PACKAGE_EXECUTABLES quorlan Quorlan quorlan-version "Quorlan Version Checker")

# The class file type: double click and "Open with" open a .qnf in Quorlan. The keys are
# the machine's, as the installation is; the uninstaller removes them again, and a .qnf
# that another program has taken since is left to it.
set(qnf_class "Software\\\\Classes\\\\Quorlan.ClassFile")
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "
  WriteRegStr HKLM '${qnf_class}' '' 'Quorlan class'
  WriteRegStr HKLM '${qnf_class}\\\\DefaultIcon' '' '$INSTDIR\\\\quorlan.exe,${qnf_icon}'
  WriteRegStr HKLM '${qnf_class}\\\\shell\\\\open\\\\command' '' '$\\\\\\\"$INSTDIR\\\\quorlan.exe$\\\\\\\" $\\\\\\\"%1$\\\\\\\"'
  WriteRegStr HKLM 'Software\\\\Classes\\\\.qnf' '' 'Quorlan.ClassFile'
  WriteRegStr HKLM 'Software\\\\Classes\\\\.qnf\\\\OpenWithProgids' 'Quorlan.ClassFile' ''
  WriteRegStr HKLM 'Software\\\\Classes\\\\Applications\\\\quorlan.exe\\\\SupportedTypes' '.qnf' ''
  WriteRegStr HKLM 'Software\\\\Classes\\\\Applications\\\\quorlan.exe\\\\shell\\\\open\\\\command' '' '$\\\\\\\"$INSTDIR\\\\quorlan.exe$\\\\\\\" $\\\\\\\"%1$\\\\\\\"'
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "
  DeleteRegKey HKLM '${qnf_class}'
  DeleteRegKey HKLM 'Software\\\\Classes\\\\Applications\\\\quorlan.exe'
  DeleteRegValue HKLM 'Software\\\\Classes\\\\.qnf\\\\OpenWithProgids' 'Quorlan.ClassFile'
  DeleteRegKey /ifempty HKLM 'Software\\\\Classes\\\\.qnf\\\\OpenWithProgids'
  ReadRegStr $0 HKLM 'Software\\\\Classes\\\\.qnf' ''
  StrCmp $0 'Quorlan.ClassFile' 0 +2
    DeleteRegValue HKLM 'Software\\\\Classes\\\\.qnf' ''
  DeleteRegKey /ifempty HKLM 'Software\\\\Classes\\\\.qnf'
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
")
include(CPack)
