# CMake generated Testfile for 
# Source directory: /work/wt-bridge/bench
# Build directory: /work/wt-bridge/build-bench/bench
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
