% The help beside every plug-in: every MEX file of pluginDir (and of its
% build folders) has its help file, `help name` prints it with its H1 line
% first and the version filled in, its example runs and gives the results its
% comments state, and its self-tests (what `pkg test` runs) pass. The index
% beside the plug-ins of pluginDir (velmora.m, and Contents.m the same):
% `help velmora` lists each of them, with the H1 line of its help, and
% nothing else.
% pluginDir: the Octave plug-in directory (set by runOctaveTest).
indexNames = {"Contents", "velmora"};
folders = [{""}, setdiff({dir(pluginDir)([dir(pluginDir).isdir]).name}, {".", ".."})];
for f = 1:numel(folders)
  folder = fullfile(pluginDir, folders{f});
  mexNames = regexprep(sort({dir(fullfile(folder, "*.mex")).name}), '\.mex$', '');
  helpNames = regexprep(sort({dir(fullfile(folder, "*.m")).name}), '\.m$', '');
  if (isempty(folders{f}))
    expectEqual(strjoin(intersect(helpNames, indexNames), " "), strjoin(indexNames, " "),
                ["the index beside the MEX files of " folder]);
    helpNames = setdiff(helpNames, indexNames);
  end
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

index = fullfile(pluginDir, "velmora.m");
expectEqual(which("velmora"), index, "the file help velmora prints");
expectEqual(fileread(fullfile(pluginDir, "Contents.m")), fileread(index), "Contents.m against velmora.m");
printed = evalc("help velmora");
entries = regexp(printed, '^\s*(\w+)\s+- ([^\n]*)$', "tokens", "lineanchors");
listed = cellfun(@(entry) entry{1}, entries, "UniformOutput", false);
mexNames = regexprep(sort({dir(fullfile(pluginDir, "*.mex")).name}), '\.mex$', '');
expectEqual(strjoin(sort(listed), " "), strjoin(mexNames, " "), "the plug-ins help velmora lists");
for k = 1:numel(entries)
  [name, summary] = entries{k}{:};
  h1 = regexp(fileread(fullfile(pluginDir, [name ".m"])), '^%(\S+) ([^\n]*)', "tokens", "once");
  expectEqual(summary, h1{2}, ["help velmora on " name]);
end
versionOf = @(text) char(regexp(text, 'velmora kernels (\S+),', "tokens", "once"));
expectEqual(versionOf(printed), versionOf(fileread(fullfile(pluginDir, [mexNames{1} ".m"]))),
            "version in help velmora");

