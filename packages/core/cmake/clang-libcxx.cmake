# Clang with LLVM's libc++ and libc++abi (Debian's clang, libc++-dev, libc++abi-dev), the nearest
# this machine has to Apple's toolchain. GoogleTest must be built with the same library: the
# system's libgtest is built against libstdc++.
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_FLAGS_INIT "-stdlib=libc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-stdlib=libc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-stdlib=libc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-stdlib=libc++")
