# Builds TARGET of the tree BUILD_DIR (cmake -P, from signing_fenced_build() of
# cmake/Signing.cmake, started without the signing secrets in its environment), at the
# parallel level of the make that runs this step: its -jN in MAKEFLAGS, whose job server is
# closed to this step; otherwise as cmake --build chooses (CMAKE_BUILD_PARALLEL_LEVEL).
cmake_minimum_required(VERSION 3.25)
set(parallel "")
if("$ENV{MAKEFLAGS}" MATCHES "(^| )-j([0-9]+)( |$)")
    set(parallel --parallel ${CMAKE_MATCH_2})
endif()
unset(ENV{MAKEFLAGS})
unset(ENV{MFLAGS})
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET} ${parallel}
                RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "The build of ${TARGET} failed (see above)")
endif()
