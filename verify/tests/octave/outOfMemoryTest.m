% Out of memory at every creation and copy the binding makes, and data
% Octave cannot expand: each row of every registered family's
% <family>OutOfMemory.m (outOfMemoryRows; at least one per family) in a child
% Octave whose address space is limited to what it has mapped plus a
% headroom, after its inputs are made. One error, of the plug-in's own, the
% caller's variables unchanged, Octave going on.
cases = outOfMemoryRows();
failures = {};
for i = 1:rows(cases)
  [~, setup, headroom, call, identifier, message] = cases{i, :};
  code = sprintf("outOfMemoryCase(\"%s\", %d, \"%s\", \"%s\", \"%s\");", setup, headroom, call, identifier, message);
  [status, output] = childOctave(code);
  if (status != 0)
    failures{end + 1} = sprintf("%s with %d MB to spare (status %d): %s", call, headroom / 2^20, status, strtrim(output));
  end
end
if (! isempty(failures))
  error("velmoraTest:outOfMemory", "%d of %d out-of-memory cases failed:\n%s", numel(failures), rows(cases), ...
        strjoin(failures, "\n"));
end
printf("%d out-of-memory cases\n", rows(cases));
