# x86-64 builds for the kind's baseline, so every such machine runs the same instructions; other
# processors take the compiler's own default. The SSE2 steps of the drawing and of the computer
# players each have a plain path beside them giving the same values; FRAGFIELD_PORTABLE builds
# that path on x86-64 too, to compare the two on one machine.
option(FRAGFIELD_PORTABLE "Use the plain paths in place of SSE2 even where the processor has it" OFF)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  add_compile_options(-march=x86-64)
endif()
if(FRAGFIELD_PORTABLE)
  add_compile_options(-U__SSE2__)
endif()
