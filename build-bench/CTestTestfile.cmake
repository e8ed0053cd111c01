# CMake generated Testfile for 
# Source directory: /work/wt-bridge
# Build directory: /work/wt-bridge/build-bench
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
subdirs("tools")
subdirs("trellis")
subdirs("tests")
subdirs("bench")
