# What `cmake --install` puts under the prefix, in two components:
#   calculator:  bin/mintor and its manual page
#   development: the engine as static libraries, its public headers, a CMake
#                package (find_package(Mintor CONFIG) gives Mintor::engine)
#                and a pkg-config file (mintor.pc)
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(MINTOR_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/mintor)
set(MINTOR_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Mintor)

install(TARGETS mintor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT calculator)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/mintor.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT calculator)

# The libraries name their source folders as include paths; installed, the
# engine's headers live in one folder of their own and the math library's
# are private to it.
foreach(library mintor_engine mintor_math)
  get_target_property(sourceIncludes ${library} INTERFACE_INCLUDE_DIRECTORIES)
  list(TRANSFORM sourceIncludes REPLACE "^(.+)$" "$<BUILD_INTERFACE:\\1>")
  set_property(TARGET ${library} PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${sourceIncludes})
endforeach()
target_include_directories(mintor_engine INTERFACE $<INSTALL_INTERFACE:${MINTOR_INSTALL_INCLUDEDIR}>)
target_compile_features(mintor_engine INTERFACE cxx_std_20)
set_target_properties(mintor_engine PROPERTIES EXPORT_NAME engine)
set_target_properties(mintor_math PROPERTIES EXPORT_NAME math)

# With whole-program optimisation, GCC's objects hold only its intermediate
# code by default; installed archives also carry machine code, so programs
# built without it (or by another compiler) link them too.
if(MINTOR_IPO AND NOT MINTOR_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(mintor_engine PRIVATE $<$<CONFIG:Release>:-ffat-lto-objects>)
  target_compile_options(mintor_math PRIVATE $<$<CONFIG:Release>:-ffat-lto-objects>)
endif()

# The compiled form's threads.
set(MINTOR_PC_EXTRA_LIBS " -pthread")
# An instrumented engine needs the sanitizers' run-time in every program
# that links it.
if(MINTOR_SANITIZE)
  string(APPEND MINTOR_PC_EXTRA_LIBS " -fsanitize=address,undefined")
  target_link_options(mintor_engine INTERFACE -fsanitize=address,undefined)
endif()

install(TARGETS mintor_engine mintor_math EXPORT MintorTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
list(TRANSFORM MINTOR_PUBLIC_HEADERS PREPEND ${PROJECT_SOURCE_DIR}/engine/ OUTPUT_VARIABLE publicHeaderPaths)
install(FILES ${publicHeaderPaths} DESTINATION ${MINTOR_INSTALL_INCLUDEDIR} COMPONENT development)

install(EXPORT MintorTargets NAMESPACE Mintor:: DESTINATION ${MINTOR_INSTALL_CMAKEDIR} COMPONENT development)
configure_package_config_file(${PROJECT_SOURCE_DIR}/packaging/MintorConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/MintorConfig.cmake
                              INSTALL_DESTINATION ${MINTOR_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/MintorConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/MintorConfig.cmake ${PROJECT_BINARY_DIR}/MintorConfigVersion.cmake
        DESTINATION ${MINTOR_INSTALL_CMAKEDIR} COMPONENT development)

# pkg-config finds the prefix from the file's own place, so the installed
# tree may be moved or installed with --prefix or DESTDIR.
file(RELATIVE_PATH MINTOR_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" MINTOR_PC_TO_PREFIX "${MINTOR_PC_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/mintor.pc.in ${PROJECT_BINARY_DIR}/mintor.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/mintor.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)
