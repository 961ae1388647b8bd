# Cross-compiles to wasm32-wasi with Debian's clang, lld, wasi-libc and libc++ (packages clang,
# lld, wasi-libc, libc++-dev-wasm32, libclang-rt-dev-wasm32).
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}) # Platform/WASI.cmake
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_VERSION 1)
set(CMAKE_SYSTEM_PROCESSOR wasm32)

set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_AR llvm-ar CACHE FILEPATH "")
set(CMAKE_RANLIB llvm-ranlib CACHE FILEPATH "")

# Debian keeps the wasm32 headers beside the host's in /usr/include, and clang's default search
# would fall back to the host's glibc headers for anything wasi-libc lacks: the default folders
# are switched off and the wasm32 ones named. The libraries are found below the sysroot.
set(CMAKE_SYSROOT /usr)
execute_process(COMMAND clang -print-resource-dir OUTPUT_VARIABLE clang_resource_dir
                OUTPUT_STRIP_TRAILING_WHITESPACE)
set(wasi_include /usr/include/wasm32-wasi)
# Features that every engine of Node.js 18 and later has: SIMD (the lexer's scans use it), sign
# extension and saturating conversions. Not bulk memory: with it, clang makes wasi-libc's errno a
# true thread-local, which this target cannot access.
set(wasm_features "-msimd128 -msign-ext -mnontrapping-fptoint -mmutable-globals")
set(CMAKE_C_FLAGS_INIT "-nostdinc ${wasm_features}")
set(CMAKE_CXX_FLAGS_INIT "-nostdinc -nostdinc++ ${wasm_features}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wno-unused-command-line-argument")
set(CMAKE_C_STANDARD_INCLUDE_DIRECTORIES ${clang_resource_dir}/include ${wasi_include})
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES ${wasi_include}/c++/v1 ${clang_resource_dir}/include
                                           ${wasi_include})

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
