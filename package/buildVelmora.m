function built = buildVelmora(outdir)
%BUILDVELMORA Compile every velmora kernels plug-in with this host's own mex command.
%   buildVelmora builds every plug-in into the folder "mex" beside this
%   script; buildVelmora(outdir) builds into outdir. nearestNodeLookup is
%   built once per build the plug-in list names: the default build in
%   outdir and the others (64-bit Windows, 32-bit Windows, macOS) in
%   outdir/win64, outdir/win32 and outdir/macos. Each plug-in's help file is copied beside it, the index
%   of them all (Contents.m and velmora.m, for help velmora) into outdir,
%   and every file built is printed. built = buildVelmora(...) returns
%   their paths.
%
%   Run it from the MATLAB or Octave prompt in the unpacked package. Then
%   addpath(outdir): help velmora lists the plug-ins, help scatterSum tells
%   about one of them.
%
%   MATLAB: mex -R2017b (the separate-complex interface and its _730
%   entry points), linked to libmwblas (64-bit integers), with the shim
%   that gives its routines their plain names on Linux and macOS.
%   Octave: mkoctfile --mex with the Octave binding, Octave's libraries
%   and Octave's BLAS (32-bit integers, checked on every call).
%   Both compile every source as the CMake build does: C++17, no
%   floating-point contraction, hidden symbols, only mexFunction (and
%   mexfilerequiredapiversion) exported. The plug-ins, their sources and
%   definitions come from src/velmoraPluginList.m, written by the CMake
%   build.
%
%   See also mex, mkoctfile.

  root = fileparts(mfilename('fullpath'));
  if nargin < 1
    outdir = fullfile(root, 'mex');
  end
  src = fullfile(root, 'src');
  % The plug-in list sets velmoraBuild (the build's facts) and
  % velmoraPlugins (one element per plug-in build).
  run(fullfile(src, 'velmoraPluginList.m'));
  list = velmoraBuild;
  isOctave = exist('OCTAVE_VERSION', 'builtin') ~= 0;
  objects = tempname();
  mkdir(objects);
  cleanup = onCleanup(@() removeFolder(objects));

  includes = strcat('-I', fullfile(src, list.include));
  if isOctave
    binding = compileOctave(src, list.octave_binding, objects, 'binding', ...
                            [list.compile_options, list.octave_binding_options], includes);
  end

  built = {};
  for k = 1:numel(velmoraPlugins)
    plugin = velmoraPlugins(k);
    folder = outdir;
    if ~strcmp(plugin.folder, '.')
      folder = fullfile(outdir, plugin.folder);
    end
    if ~exist(folder, 'dir')
      mkdir(folder);
    end
    definitions = strcat('-D', plugin.definitions);
    if isOctave
      pluginObjects = compileOctave(src, plugin.sources, objects, ...
                                    [plugin.folder '_' plugin.name], ...
                                    [list.compile_options, list.kernel_options], ...
                                    [includes, strcat('-D', list.octave_definitions), definitions]);
      target = fullfile(folder, [plugin.name '.mex']);
      libraries = [{['-L' octaveConfig('OCTLIBDIR')]}, ...
                   splitWords(octaveConfig('OCTAVE_LIBS')), splitWords(octaveConfig('BLAS_LIBS')), ...
                   strcat('-l', list.octave_libraries)];
      runTool(@mkoctfile, [{'--mex', '-o', target}, pluginObjects, binding, ...
                       {['-Wl,--version-script=' fullfile(src, list.export_map{1})], ...
                        '-Wl,--no-undefined'}, libraries]);
    else
      target = buildMatlab(src, list, plugin, folder, [includes, definitions]);
    end
    help = fullfile(src, 'help', plugin.folder, [plugin.name '.m']);
    copyfile(help, fullfile(folder, [plugin.name '.m']));
    fprintf('built %s\n', target);
    built{end + 1} = target; %#ok<AGROW>
  end
  % The index of the plug-ins beside them: help velmora lists them.
  for index = {'Contents.m', 'velmora.m'}
    copyfile(fullfile(src, 'help', index{1}), fullfile(outdir, index{1}));
  end
  if nargout == 0
    clear built;  % the printed list is enough at the prompt
  end
end

function target = buildMatlab(src, list, plugin, folder, flags)
  % One plug-in with MATLAB's mex.
  sources = fullfile(src, plugin.sources);
  options = [list.compile_options, list.kernel_options];
  options = options(~strncmp(options, '-O', 2));  % mex chooses the optimisation
  arguments = [{'-R2017b', '-outdir', folder, '-output', plugin.name}, flags];
  if ispc
    % libmwblas exports the plain BLAS names on Windows. MinGW takes the
    % GCC options; Microsoft's compiler contracts nothing under /fp:precise.
    compiler = mex.getCompilerConfigurations('C++', 'Selected');
    if ~isempty(strfind(lower(compiler.ShortName), 'mingw'))
      arguments{end + 1} = ['CXXFLAGS=$CXXFLAGS ' strjoin(options, ' ')];
    else
      arguments{end + 1} = 'COMPFLAGS=$COMPFLAGS /std:c++17 /fp:precise';
    end
  else
    sources{end + 1} = fullfile(src, list.matlab_blas_shim{1});
    arguments{end + 1} = ['CXXFLAGS=$CXXFLAGS ' strjoin(options, ' ')];
    if ~ismac
      map = fullfile(src, list.export_map{1});
      arguments{end + 1} = ['LINKEXPORT=-Wl,--version-script,' map];
      arguments{end + 1} = ['LINKEXPORTVER=-Wl,--version-script,' map];
    end
  end
  mex(arguments{:}, '-lmwblas', sources{:});
  target = fullfile(folder, [plugin.name '.' mexext]);
end

function objects = compileOctave(src, sources, objectRoot, tag, options, flags)
  % Compiles sources with mkoctfile --mex -c and the given compiler options.
  previous = getenv('CXXFLAGS');
  setenv('CXXFLAGS', strjoin(options, ' '));
  restore = onCleanup(@() setenv('CXXFLAGS', previous));
  objects = cell(1, numel(sources));
  for k = 1:numel(sources)
    [~, base] = fileparts(sources{k});
    objects{k} = fullfile(objectRoot, [tag '_' base '.o']);
    runTool(@mkoctfile, [{'--mex', '-c'}, flags, {fullfile(src, sources{k}), '-o', objects{k}}]);
  end
end

function runTool(command, arguments)
  [output, status] = command(arguments{:});
  if status ~= 0
    error('buildVelmora:failed', '%s', output);
  end
end

function value = octaveConfig(name)
  value = strtrim(mkoctfile('-p', name));
end

function words = splitWords(text)
  words = regexp(text, '\S+', 'match');
end

function removeFolder(folder)
  if exist(folder, 'dir')
    rmdir(folder, 's');
  end
end
