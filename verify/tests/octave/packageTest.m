function packageTest(tarball, check, varargin)
  % packageTest(tarball, check, script...): installs the Octave package
  % tarball into this Octave's user packages (run with HOME pointing at a
  % throwaway folder), loads it, checks that help prints each plug-in's help
  % and that pkg describe tells what the build's plug-in list
  % (VELMORA_PLUGIN_LIST) holds, runs the shell command check with the
  % folder of the installed MEX files, runs the suite scripts against them,
  % runs `pkg test velmora`, and uninstalls it. Any failure is an error.
  pkg("install", "-local", tarball);
  pkg("load", "velmora");
  installed = pkg("list", "velmora"){1};
  names = indexNames(fullfile(installed.dir, "packinfo", "INDEX"));
  for k = 1:numel(names)
    if (isempty(which(names{k})))
      error("velmoraTest:package", "%s is not callable after pkg load velmora", names{k});
    end
  end
  archdir = fileparts(which(names{1}));
  % help prints every installed plug-in's own help text.
  for k = 1:numel(names)
    lines = strsplit(fileread(fullfile(archdir, [names{k} ".m"])), "\n");
    first = strtrim(regexprep(lines{1}, '^\s*%+', ''));
    if (isempty(strfind(evalc(["help " names{k}]), first)))
      error("velmoraTest:package", "help %s does not print its help file (\"%s\")", names{k}, first);
    end
  end
  built = regexprep(sort({dir(fullfile(archdir, "*.mex")).name}), '\.mex$', '');
  expectEqual(strjoin(sort(names), " "), strjoin(built, " "), "INDEX against the MEX files");
  expectEqual(installed.version, regexp(fileread(fullfile(archdir, [names{1} ".m"])),
              'velmora kernels (\S+),', "tokens", "once"){1}, "version of package and help");

  % pkg describe shows the description of the build's plug-in list, whole,
  % which names as many plug-ins as the package installs.
  run(getenv("VELMORA_PLUGIN_LIST"));
  expectEqual(installed.version, velmoraBuild.version, "version of package and list");
  expectEqual(installed.date, velmoraBuild.release_date, "release date of package and list");
  described = regexprep(evalc('pkg("describe", "velmora")'), '\s+', ' ');
  expected = {velmoraBuild.description, sprintf("%d compiled numeric kernels", numel(names))};
  for k = 1:numel(expected)
    if (isempty(strfind(described, expected{k})))
      error("velmoraTest:package", "pkg describe velmora does not say \"%s\":\n%s", expected{k}, described);
    end
  end

  [status, output] = system([check " '" archdir "' .mex"]);
  if (status != 0)
    error("velmoraTest:package", "the installed MEX files fail their checks:\n%s", output);
  end

  runOctaveTest(archdir, varargin{:});

  % pkg test prints its summary; a failure shows as "FAIL <n>", and every
  % plug-in's file must have been tested with all of its tests passing.
  report = evalc("pkg test velmora");
  if (! isempty(regexp(report, 'FAIL\s+[1-9]', "once")))
    error("velmoraTest:package", "pkg test velmora failed:\n%s", report);
  end
  for k = 1:numel(names)
    passes = regexp(report, [names{k} '\.m\s+pass\s+(\d+)/(\d+)'], "tokens", "once");
    if (isempty(passes) || ! strcmp(passes{1}, passes{2}) || str2double(passes{2}) == 0)
      error("velmoraTest:package", "pkg test velmora did not pass the tests of %s:\n%s",
            names{k}, report);
    end
  end

  pkg("unload", "velmora");
  pkg("uninstall", "-local", "velmora");
  if (isfolder(installed.dir))
    [~, left] = system(["ls -laR '" installed.dir "'"]);
    error("velmoraTest:package", "pkg uninstall left %s behind:\n%s", installed.dir, left);
  end
end

function names = indexNames(file)
  % The function names of an INDEX file: the lines that begin with a space.
  lines = strsplit(fileread(file), "\n");
  names = strtrim(lines(strncmp(lines, " ", 1)));
  names = strsplit(strjoin(names, " "), " ");
end
