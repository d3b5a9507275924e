# Sources compiled on their own in a batched build: their file-local helpers share a name with
# another source's of the same batch (renaming the helper works too), or, for the test main,
# the static test support must keep it in an object of its own so benchmarks link without it.
set(VELQO_UNITY_STANDALONE
  src/history/HistoryRecord.cpp
  src/history/TranslationDetailRecord.cpp
  src/signin/LoginPwdView.cpp
  src/signin/SignInCompletion.cpp
  src/platform/shutdown/ShutdownSignals.cpp
  tests/support/TestMain.cpp
)
list(TRANSFORM VELQO_UNITY_STANDALONE PREPEND ${CMAKE_SOURCE_DIR}/)
set_source_files_properties(${VELQO_UNITY_STANDALONE} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
