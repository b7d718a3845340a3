# Each library takes every source under its folder, so adding a class is adding its two files.
function(zefina_glob_sources out_var dir)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.h")
    set(${out_var} ${found} PARENT_SCOPE)
endfunction()
