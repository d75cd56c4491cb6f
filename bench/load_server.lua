-- wrk script for bench/load_server.sh: every request logs a distinct action text, and the 200
-- answers are counted so the script can compare them with the rows the server stored.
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
  return wrk.format("GET", "/tc?action=SM_LogAction&sessionId=" .. wrk_session ..
    "&action2=load-" .. id .. "-" .. counter)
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
