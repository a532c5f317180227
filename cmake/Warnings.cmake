# The warnings that this project's own C++ is compiled with, every one an error: the programs,
# the tests and the benchmarks (project_options in CMakeLists.txt), the host fuzzers
# (fuzz/CMakeLists.txt) and the artwork converter (BackdropArtwork.cmake).
function(project_warning_flags out_var)
    set(${out_var} -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Werror PARENT_SCOPE)
endfunction()
