# Records: the descriptor record that every layer reads, the engine's
# records-only vocabulary, the status map, the conjugate-even layout rule,
# configuration with the handle test, and the error texts.
list(APPEND BVR_COMMON_SOURCES
  records/dft_config.cpp
  records/dft_errors.cpp
)
