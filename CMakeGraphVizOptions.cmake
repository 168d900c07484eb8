# `cmake --graphviz=FILE` in a build folder draws the libraries and programs of the game; the
# programs that check the layers, the tests and the benchmarks would only crowd it.
set(GRAPHVIZ_IGNORE_TARGETS ".*_layers$" ".*_tests$" ".*_bench$" "GTest::.*")
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
