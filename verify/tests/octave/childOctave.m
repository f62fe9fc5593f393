function [status, output] = childOctave(code, addressLimit)
  % [status, output] = childOctave(code[, addressLimit]): runs `code` in a
  % fresh Octave with the plug-ins under test, this directory and the folder
  % of the build's pluginFacts.m (as the caller finds it) on the path, so that
  % a crash ends the child, not the caller. addressLimit (bytes): the
  % child first limits its address space to what it has mapped already plus
  % this much (prlimit --as), for out-of-memory paths. The exit status of the
  % child (non-zero on an error or a crash) and everything it printed.
  pluginDir = evalin("base", "pluginDir");
  preamble = sprintf("addpath(\"%s\"); addpath(\"%s\"); addpath(\"%s\"); ", pluginDir, ...
                     fileparts(mfilename("fullpath")), fileparts(which("pluginFacts")));
  if (nargin > 1)
    preamble = [preamble sprintf("limitAddressSpace(%.17g); ", addressLimit)];
  end
  octave = fullfile(OCTAVE_HOME(), "bin", "octave-cli");
  command = sprintf("OPENBLAS_NUM_THREADS=1 %s --no-gui --norc --no-history --no-window-system -q --eval %s 2>&1", ...
                    octave, shellQuoted([preamble code]));
  [status, output] = system(command);
end

function quoted = shellQuoted(text)
  quoted = ["'" strrep(text, "'", "'\\''") "'"];
end
