-- wrk script for bench/score_server.sh: every request stores one score of the same instrument and
-- dates under a distinct alias, so each answer ranks a list that keeps growing; the 200 answers
-- are counted so the script can compare them with the rows the server stored.
local threads = {}

function setup(thread)
  thread:set("id", #threads + 1)
  table.insert(threads, thread)
end

function init(args)
  counter = 0
  ok = 0
  bad = 0
end

function request()
  counter = counter + 1
  local gain = string.format("%.2f", (counter * 7919 % 20000) / 100 - 100)
  return wrk.format("GET", "/tc?action=Glint&title=IBM_2012-01-03_12_" .. gain .. "_3_bench_load+" .. id ..
    "_" .. counter .. "_0.00_Chosen_4.00&leverage=1.000000")
end

function response(status, headers, body)
  if status == 200 then ok = ok + 1 else bad = bad + 1 end
end

function done(summary, latency, requests)
  local answered, refused = 0, 0
  for _, thread in ipairs(threads) do
    answered = answered + thread:get("ok")
    refused = refused + thread:get("bad")
  end
  local e = summary.errors
  io.write(string.format("answered_200 %d\nnot_200 %d\nsocket_errors %d\n", answered, refused,
    e.connect + e.read + e.write + e.timeout))
end
