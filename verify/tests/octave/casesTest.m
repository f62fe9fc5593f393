% Every case of the tables that Octave can express (caseTable, written by the
% build), called from Octave code on the plug-in build it names: the outputs
% the family's reference gives, or the refusal with the identifier and the
% text Octave shows, the printed line, and the caller's inputs unchanged.
cases = caseTable();
failures = {};
for file = unique({cases.file})
  [dir, name] = fileparts(file{1});
  if (! isempty(dir))
    addpath(fullfile(pluginDir, dir), "-begin");
  end
  clear(name);
  expectEqual(which(name), fullfile(pluginDir, dir, [name ".mex"]), ["the build called for " file{1}]);
  for c = cases(strcmp({cases.file}, file{1}))
    problem = runTableCase(c);
    if (! isempty(problem))
      failures{end + 1} = sprintf("%s, %s: %s", c.file, c.name, problem);
    end
  end
  if (! isempty(dir))
    rmpath(fullfile(pluginDir, dir));
  end
  clear(name);
end
if (! isempty(failures))
  error("velmoraTest:cases", "%d of %d cases differ:\n  %s", numel(failures), numel(cases),
        strjoin(failures, "\n  "));
end
printf("%d cases\n", numel(cases));
