-- wrk script for bench/score_server.sh: every request stores one score of the same instrument and
-- dates under a distinct alias, so each answer ranks a list that keeps growing; the 200 answers
-- are counted so the script can compare them with the rows the server stored.
dofile("bench/wrk_counting.lua")

function request()
  counter = counter + 1
  local gain = string.format("%.2f", (counter * 7919 % 20000) / 100 - 100)
  return wrk.format("GET", "/tc?action=Glint&title=IBM_2012-01-03_12_" .. gain .. "_3_bench_load+" .. id ..
    "_" .. counter .. "_0.00_Chosen_4.00&leverage=1.000000")
end
