function buildScriptTest(tarball, work, varargin)
  % buildScriptTest(tarball, work, script...): unpacks the package tarball
  % into the folder work, runs its build script there into work/mex, and
  % runs the suite scripts against what it built. Any failure is an error.
  untar(tarball, work);
  [~, name] = fileparts(regexprep(tarball, '\.gz$', ''));
  root = fullfile(work, name);
  out = fullfile(work, "mex");
  previous = cd(root);
  unwind_protect
    built = buildVelmora(out);
  unwind_protect_cleanup
    cd(previous);
  end_unwind_protect
  for k = 1:numel(built)
    if (! isfile(built{k}))
      error("velmoraTest:buildScript", "buildVelmora reported %s, which is not there", built{k});
    end
  end
  runOctaveTest(out, varargin{:});
end
