-- What bench/load_server.lua and bench/score_server.lua share (loaded with dofile from the
-- repository's top folder): each thread counts the answers with status 200 and the others, and
-- the summary prints them with the socket errors for the calling script to compare with the rows
-- the server stored.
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
