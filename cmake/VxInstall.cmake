# The installation: the run layout under <prefix>/lib/vxagentchat/ (the
# program decides from that folder that it runs installed), the programs on
# the PATH, the desktop launcher with its icon and metadata, and the D-Bus
# activation files. scripts/package.sh makes a Debian package of it.
set(VX_INSTALL_ROOT lib/vxagentchat)

# vx_dbus_activation(<target> <bus name>...)
# One activation file per bus name that starts <target>: in the build tree
# (share/dbus-1/services, starting the built executable, for
# scripts/install-dbus-services.sh) and installed in
# <prefix>/share/dbus-1/services, starting the installed executable.
function(vx_dbus_activation target)
  foreach(name IN LISTS ARGN)
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/share/dbus-1/services/${name}.service
      CONTENT "[D-BUS Service]\nName=${name}\nExec=\"$<TARGET_FILE:${target}>\"\n")
    # Written at install time: only then is the prefix known.
    install(CODE "
      set(file \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/dbus-1/services/${name}.service\")
      message(STATUS \"Installing: \${file}\")
      file(WRITE \"\${file}\" \"[D-BUS Service]\\nName=${name}\\nExec=\\\"\${CMAKE_INSTALL_PREFIX}/${VX_INSTALL_ROOT}/bin/$<TARGET_FILE_NAME:${target}>\\\"\\n\")")
  endforeach()
endfunction()

# vx_install_program(<target> [ON_PATH]): into the layout's bin/, and with
# ON_PATH a link to it in <prefix>/bin.
function(vx_install_program target)
  cmake_parse_arguments(P "ON_PATH" "" "" ${ARGN})
  install(TARGETS ${target} RUNTIME DESTINATION ${VX_INSTALL_ROOT}/bin)
  if(P_ON_PATH)
    install(CODE "
      set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/$<TARGET_FILE_NAME:${target}>\")
      message(STATUS \"Installing: \${link}\")
      file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
      file(CREATE_LINK \"../${VX_INSTALL_ROOT}/bin/$<TARGET_FILE_NAME:${target}>\" \"\${link}\" SYMBOLIC)")
  endif()
endfunction()

# The description database and the workgroup file the package ships, made
# by this build's vxkb (the workgroup password is the setting at build time).
function(vx_install_database_files)
  set(folder ${CMAKE_BINARY_DIR}/install/DataBase)
  set(files)
  foreach(pair IN ITEMS "new-descr;descr_db.mdb" "new-workgroup;tuvek.mdw")
    list(GET pair 0 command)
    list(GET pair 1 name)
    add_custom_command(OUTPUT ${folder}/${name}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
      COMMAND ${CMAKE_COMMAND} -E rm -f ${folder}/${name}
      COMMAND vxkb ${command} ${folder}/${name}
      DEPENDS vxkb VERBATIM)
    list(APPEND files ${folder}/${name})
  endforeach()
  add_custom_target(vx_database_files ALL DEPENDS ${files})
  install(FILES ${files} DESTINATION ${VX_INSTALL_ROOT}/DataBase)
endfunction()

# Where the README's screenshots (docs/*.png) are published, for the
# software centres that show them.
set(VX_SCREENSHOTS_URL "https://vx.invalid/docs" CACHE STRING "Web folder of the published screenshots")

function(vx_install_desktop_files)
  set(data ${PROJECT_SOURCE_DIR}/data)
  configure_file(${data}/vxagentchat.metainfo.xml.in ${CMAKE_BINARY_DIR}/install/vxagentchat.metainfo.xml @ONLY)
  install(FILES ${data}/vxagentchat.desktop DESTINATION share/applications)
  install(FILES ${data}/vxagentchat.svg DESTINATION share/icons/hicolor/scalable/apps)
  install(FILES ${CMAKE_BINARY_DIR}/install/vxagentchat.metainfo.xml DESTINATION share/metainfo)
endfunction()

# The Debian package: its name and version, and the packages of the
# libraries it links (found by dpkg-shlibdeps) plus libpq, which the
# program loads only for a knowledge base on a server, and Hunspell and
# libstemmer, which it loads with the agent's dictionaries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vxagentchat)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "VX developers <vx@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Chat-bot agent module of the VX module system")
set(CPACK_PACKAGE_DESCRIPTION "A main window, a chat window and a log window, a knowledge base of frames
in SQLite, and calls to the system's log service over the D-Bus session bus.")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
# The installed activation files name the prefix the package installs to.
set(CPACK_SET_DESTDIR ON)
set(CPACK_DEBIAN_FILE_NAME "vxagentchat_${PROJECT_VERSION}_amd64.deb")
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The agent reads words with these dictionaries; vxkb draws through Graphviz.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libpq5, libhunspell-1.7-0, libstemmer0d, hunspell-ru, hunspell-en-us")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "dbus-user-session | dbus-x11, graphviz")
include(CPack)
