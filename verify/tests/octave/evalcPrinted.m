function [printed, err] = evalcPrinted(call)
  % [printed, err] = evalcPrinted(call): what call() prints, captured with
  % evalc, and the error it ends with (an empty identifier and message when
  % it succeeds).
  err = struct("identifier", "", "message", "");
  printed = evalc("try, call(); catch err, end");
end
