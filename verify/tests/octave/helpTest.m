% The help beside every plug-in: every MEX file of pluginDir (and of its
% build folders) has its help file, `help name` prints it with its H1 line
% first and the version filled in, its example runs and gives the results its
% comments state, and its self-tests (what `pkg test` runs) pass.
% pluginDir: the Octave plug-in directory (set by runOctaveTest).
folders = [{""}, setdiff({dir(pluginDir)([dir(pluginDir).isdir]).name}, {".", ".."})];
for f = 1:numel(folders)
  folder = fullfile(pluginDir, folders{f});
  mexNames = regexprep(sort({dir(fullfile(folder, "*.mex")).name}), '\.mex$', '');
  helpNames = regexprep(sort({dir(fullfile(folder, "*.m")).name}), '\.m$', '');
  expectEqual(strjoin(helpNames, " "), strjoin(mexNames, " "),
              ["help files beside the MEX files of " folder]);
  if (! isempty(folders{f}))
    addpath(folder, "-begin");
  end
  for k = 1:numel(mexNames)
    name = mexNames{k};
    what = fullfile(folders{f}, name);
    clear(name);
    expectEqual(which(name), fullfile(folder, [name ".mex"]), [what ": the MEX file called"]);

    text = fileread(fullfile(folder, [name ".m"]));
    h1 = regexp(text, '^%([^\n]*)', "tokens", "once"){1};
    expectEqual(upper(strtok(h1)), upper(name), [what ": H1 line names the plug-in"]);
    printed = evalc(["help " name]);
    lines = strtrim(strsplit(printed, "\n"));
    lines = lines(! cellfun(@isempty, lines));
    expectEqual(lines{2}, strtrim(h1), [what ": first line of help"]);
    version = regexp(printed, 'velmora kernels (\S+),', "tokens", "once");
    if (isempty(version) || isempty(regexp(version{1}, '^\d+\.\d+\.\d+$', "once")))
      error("velmoraTest:help", "%s: help has no line \"velmora kernels <version>,\"", what);
    end
    if (isempty(strfind(printed, "See also")))
      error("velmoraTest:help", "%s: help has no \"See also\"", what);
    end
    runHelpExample(printed, what);

    previous = cd(folder);
    unwind_protect
      file = fullfile(folder, [name ".m"]);
      log = evalc("[passed, total] = test(file, \"quiet\", stdout);");
    unwind_protect_cleanup
      cd(previous);
    end_unwind_protect
    if (passed != total || (isempty(folders{f}) && total == 0))
      error("velmoraTest:help", "%s: %d of %d self-tests pass\n%s", what, passed, total, log);
    end
  end
  if (! isempty(folders{f}))
    rmpath(folder);
  end
  for k = 1:numel(mexNames)
    clear(mexNames{k});
  end
end
