# Builds the demo's downloadable resource package at configure time, so that a fresh install of the
# demo goes through the first-run download for real, offline, from file URLs under the build folder.
#
# Use from a CMakeLists.txt:
#
#   include(${PROJECT_SOURCE_DIR}/tools/make_demo_package.cmake)
#   zefina_make_demo_package(
#       SOURCE_DIR     ${PROJECT_SOURCE_DIR}/assets/demo/package    # files that the package brings
#       ARCHIVE_ROOT   Resouce2                                     # folder they unpack into, under W
#       OUTPUT_DIR     ${CMAKE_BINARY_DIR}/demo/server              # the "server": file URLs point here
#       LOCAL_MANIFEST ${CMAKE_BINARY_DIR}/demo/res/project.manifest # the packaged manifest
#       VERSION        1.0.0)                                       # version of the package
#
# or as a script: cmake -DSOURCE_DIR=... -DARCHIVE_ROOT=... -DOUTPUT_DIR=... -DLOCAL_MANIFEST=...
#                       -DVERSION=... -P tools/make_demo_package.cmake
#
# It writes:
#   OUTPUT_DIR/pack/<ARCHIVE_ROOT>.zip   every file of SOURCE_DIR under "<ARCHIVE_ROOT>/"
#   OUTPUT_DIR/project.manifest          the remote manifest: VERSION, that one compressed asset,
#                                        search path <ARCHIVE_ROOT>
#   OUTPUT_DIR/version.manifest          the remote version file: VERSION only
#   LOCAL_MANIFEST                       the manifest the application ships: version 0, no assets,
#                                        the same URLs and search path
# The folder holding LOCAL_MANIFEST's "res/" must be one of the game's search paths, so that the
# updater finds "res/project.manifest". The archive sits at the root of the storage folder, and its
# entries unpack beside it, so the files land in W + "<ARCHIVE_ROOT>/".

function(zefina_make_demo_package)
    cmake_parse_arguments(PKG "" "SOURCE_DIR;ARCHIVE_ROOT;OUTPUT_DIR;LOCAL_MANIFEST;VERSION" "" ${ARGN})
    foreach(arg SOURCE_DIR ARCHIVE_ROOT OUTPUT_DIR LOCAL_MANIFEST VERSION)
        if(NOT PKG_${arg})
            message(FATAL_ERROR "zefina_make_demo_package: ${arg} is required")
        endif()
    endforeach()
    if(NOT IS_DIRECTORY "${PKG_SOURCE_DIR}")
        message(FATAL_ERROR "zefina_make_demo_package: SOURCE_DIR ${PKG_SOURCE_DIR} is not a folder")
    endif()

    # Stage the files under the archive's root folder and zip them from there. A fixed time stamp
    # keeps the archive, and so its md5, the same from one configure to the next.
    set(stage "${PKG_OUTPUT_DIR}/stage")
    file(REMOVE_RECURSE "${stage}" "${PKG_OUTPUT_DIR}/pack")
    file(MAKE_DIRECTORY "${stage}" "${PKG_OUTPUT_DIR}/pack")
    file(COPY "${PKG_SOURCE_DIR}/" DESTINATION "${stage}/${PKG_ARCHIVE_ROOT}")
    set(asset "${PKG_ARCHIVE_ROOT}.zip")
    set(archive "${PKG_OUTPUT_DIR}/pack/${asset}")
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -E tar cf "${archive}" --format=zip "--mtime=2000-01-01 00:00:00 UTC"
                "${PKG_ARCHIVE_ROOT}"
        WORKING_DIRECTORY "${stage}"
        RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "zefina_make_demo_package: could not zip ${PKG_SOURCE_DIR} (${rc})")
    endif()
    file(REMOVE_RECURSE "${stage}")
    file(MD5 "${archive}" md5)
    file(SIZE "${archive}" size)

    string(REPLACE " " "%20" base "file://${PKG_OUTPUT_DIR}")
    set(urls "  \"remoteVersionUrl\": \"${base}/version.manifest\",
  \"remoteManifestUrl\": \"${base}/project.manifest\",
  \"packageUrl\": \"${base}/pack/\",")
    file(WRITE "${PKG_OUTPUT_DIR}/version.manifest" "{ \"version\": \"${PKG_VERSION}\" }\n")
    file(WRITE "${PKG_OUTPUT_DIR}/project.manifest" "{
  \"version\": \"${PKG_VERSION}\",
${urls}
  \"assets\": {
    \"${asset}\": { \"md5\": \"${md5}\", \"size\": ${size}, \"compressed\": true }
  },
  \"searchPaths\": [\"${PKG_ARCHIVE_ROOT}\"]
}
")
    file(WRITE "${PKG_LOCAL_MANIFEST}" "{
  \"version\": \"0\",
${urls}
  \"assets\": {},
  \"searchPaths\": [\"${PKG_ARCHIVE_ROOT}\"]
}
")

    if(NOT CMAKE_SCRIPT_MODE_FILE)
        file(GLOB_RECURSE sources "${PKG_SOURCE_DIR}/*")
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${sources})
    endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    zefina_make_demo_package(SOURCE_DIR "${SOURCE_DIR}" ARCHIVE_ROOT "${ARCHIVE_ROOT}" OUTPUT_DIR "${OUTPUT_DIR}"
                             LOCAL_MANIFEST "${LOCAL_MANIFEST}" VERSION "${VERSION}")
endif()
