-- wrk script for bench/load_server.sh: every request logs a distinct action text, and the 200
-- answers are counted so the script can compare them with the rows the server stored.
dofile("bench/wrk_counting.lua")

function request()
  counter = counter + 1
  return wrk.format("GET", "/tc?action=SM_LogAction&sessionId=" .. wrk_session ..
    "&action2=load-" .. id .. "-" .. counter)
end
