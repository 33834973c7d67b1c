# Runs one fuzz target for SECONDS, from its seed corpus SEEDS when that
# folder exists. New inputs it finds go to WORK/corpus (the seeds are only
# read); an input that fails is kept as WORK/crash-*, leak-*, timeout-* or
# oom-*, and the run fails.
file(MAKE_DIRECTORY ${WORK}/corpus)
set(corpora ${WORK}/corpus)
if(IS_DIRECTORY ${SEEDS})
  list(APPEND corpora ${SEEDS})
endif()
execute_process(
  COMMAND ${FUZZER} -max_total_time=${SECONDS} -timeout=20 -rss_limit_mb=2048
    -print_final_stats=1 -artifact_prefix=${WORK}/ ${corpora}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed (${result}); the input is kept in ${WORK}/, "
    "and the target given that file runs it again")
endif()
