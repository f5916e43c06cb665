# AddressSanitizer and UndefinedBehaviorSanitizer for the whole build when KORVENIX_SANITIZE is on.
if(KORVENIX_SANITIZE)
  set(korvenix_sanitizer_flags -fsanitize=address,undefined -fno-sanitize-recover=all
                               -fno-omit-frame-pointer)
  add_compile_options(${korvenix_sanitizer_flags})
  add_link_options(${korvenix_sanitizer_flags})
  # Lets a test skip what the sanitizers cannot do (a process limited in its address space).
  add_compile_definitions(KORVENIX_SANITIZED)
endif()
