# Runs one fuzz target the same way every time, so that the same tree gives
# the same result: first every input of its seed corpus SEEDS and of its kept
# regressions REGRESSIONS (folders that may be missing), then RUNS inputs made
# from them with the fixed seed 1. What the runs make goes to a fresh
# WORK/corpus, which the next run empties again; an input that fails is kept
# as WORK/crash-*, leak-*, timeout-* or oom-*, and the run fails.
set(corpora)
foreach(folder ${SEEDS} ${REGRESSIONS})
  if(IS_DIRECTORY ${folder})
    list(APPEND corpora ${folder})
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK}/corpus)
file(MAKE_DIRECTORY ${WORK}/corpus)
set(options -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix=${WORK}/)
if(corpora)
  execute_process(COMMAND ${FUZZER} -runs=0 ${options} ${corpora} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${FUZZER} failed (${result}) on an input of ${corpora}; it is kept in ${WORK}/")
  endif()
endif()
execute_process(
  COMMAND ${FUZZER} -seed=1 -runs=${RUNS} ${options} ${WORK}/corpus ${corpora}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed (${result}); the input is kept in ${WORK}/, "
    "and the target given that file runs it again")
endif()
