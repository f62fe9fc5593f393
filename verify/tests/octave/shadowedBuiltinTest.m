% A user's function named builtin on the path (shadowing/builtin.m) changes
% nothing any plug-in does; checked in a child Octave, where it cannot
% disturb the rest of the suite.
shadowing = fullfile(fileparts(which("shadowedBuiltinChecks")), "shadowing");
[status, output] = childOctave(sprintf("addpath(\"%s\"); shadowedBuiltinChecks();", shadowing));
if (status != 0)
  error("velmoraTest:shadowed", "with builtin shadowed (status %d):\n%s", status, output);
end
