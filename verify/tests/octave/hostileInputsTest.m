% Hostile classes in every input position of every plug-in (hostileCases),
% each call in a child Octave: the cases run in one child in turn, and when a
% call takes the child down, that case fails and a new child goes on with the
% next one. Every call must end with a result or the plug-in's own error (an
% opaque class always with an error), Octave alive and every input as it was.
cases = hostileCases();
failures = {};
next = 1;
while (next <= numel(cases))
  [status, output] = childOctave(sprintf("runHostileCases(%d)", next));
  begun = cellfun(@(t) str2double(t{1}), regexp(output, '^begin (\d+)$', "tokens", "lineanchors"));
  ended = regexp(output, '^end (\d+) (.*?)$', "tokens", "lineanchors");
  for e = 1:numel(ended)
    if (! strcmp(ended{e}{2}, "ok"))
      failures{end + 1} = sprintf("%s: %s", cases(str2double(ended{e}{1})).what, ended{e}{2});
    end
  end
  last = max([next - 1, begun]);
  if (last < next)
    error("velmoraTest:hostile", "the child Octave ran no case (status %d): %s", status, output);
  end
  if (numel(ended) < numel(begun))
    failures{end + 1} = sprintf("%s: the child Octave ended (status %d): %s", cases(last).what, status, ...
                                strtrim(output(max(1, end - 300):end)));
  elseif (status != 0)
    failures{end + 1} = sprintf("child Octave ended with status %d: %s", status, output);
  end
  next = last + 1;
end
if (! isempty(failures))
  error("velmoraTest:hostile", "%d of %d hostile calls failed:\n%s", numel(failures), numel(cases), ...
        strjoin(failures, "\n"));
end
