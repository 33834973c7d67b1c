# Runs one fuzz target the same way every time, so that the same tree gives
# the same result: libFuzzer first runs every input of the seed corpus SEEDS
# and of the kept regressions REGRESSIONS (folders that may be missing), then
# makes RUNS more from them with the fixed seed 1. What it makes goes to a
# fresh WORK/fixed-run, emptied by the next run (scripts/fuzz.sh keeps its
# finds in WORK/corpus). An input that fails is kept as WORK/crash-*,
# leak-*, timeout-* or oom-*, and the run fails. The time limit of one input
# is there for hangs only: it is far above what any input takes, so that a
# busy machine does not change the result.
set(corpora)
foreach(folder ${SEEDS} ${REGRESSIONS})
  if(IS_DIRECTORY ${folder})
    list(APPEND corpora ${folder})
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK}/fixed-run)
file(MAKE_DIRECTORY ${WORK}/fixed-run)
execute_process(
  COMMAND ${FUZZER} -seed=1 -runs=${RUNS} -reload=0 -timeout=120 -rss_limit_mb=2048 -print_final_stats=1
    -artifact_prefix=${WORK}/ ${WORK}/fixed-run ${corpora}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed (${result}); the input is kept in ${WORK}/, "
    "and the target given that file runs it again")
endif()
