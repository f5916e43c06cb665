# AddressSanitizer and UndefinedBehaviorSanitizer for the whole build when KORVENIX_SANITIZE is on.
if(KORVENIX_SANITIZE)
  set(korvenix_sanitizer_flags -fsanitize=address,undefined -fno-sanitize-recover=all
                               -fno-omit-frame-pointer)
  add_compile_options(${korvenix_sanitizer_flags})
  add_link_options(${korvenix_sanitizer_flags})
  # Lets the slowest exhaustive tests check a sample only: the normal build checks them whole.
  add_compile_definitions(KORVENIX_SANITIZED)
endif()
