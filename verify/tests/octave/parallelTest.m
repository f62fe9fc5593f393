% The plug-ins called from worker processes of Octave's parallel package
% (Debian's octave-parallel): examples/parallel_sweep.m on two local workers
% (parcellfun), then over a cluster of one pserver on the loopback address
% (netcellfun), each run's results equal to the serial run's bit for bit.
% Each sweep runs in a child Octave under `timeout`, so no wait is unbounded.
% The server is started here as a separate process, its pid taken from its
% pid-file, and stopped by that pid at the end, also when the test fails.
% Debian 12's octave-parallel is built without TLS (no TLS-SRP, no
% parallel_generate_srp_data), so the server and the client both run with
% use_tls false; pconnect of that version reaches only the default ports
% 12502/12501, which the server therefore takes (CTest keeps the tests that
% run this script from running at once: RESOURCE_LOCK octave-pserver).
% octave-pserver refuses to run as root: run by root, the server runs as
% nobody on copies of the plug-ins and the example, in the test's folder.
% With no authentication, the server must be reachable from nowhere else:
% it and its client run in a network namespace of the test's own, which
% holds nothing but a loopback interface (ip netns, which needs root; run
% by another user, the cluster part is left out and says so).
try
  pkg load parallel
catch failure
  error("velmoraTest:parallel", ["parallelTest: Octave's parallel package is missing (install " ...
        "octave-parallel, as scripts/install-deps.sh does): %s"], failure.message);
end
parallelExamples = getenv("VELMORA_EXAMPLES");
if (isempty(parallelExamples))
  parallelExamples = fullfile(fileparts(which("childOctave")), "..", "..", "..", "examples");
end
if (! exist(fullfile(parallelExamples, "parallel_sweep.m"), "file"))
  error("velmoraTest:parallel", "parallelTest: no parallel_sweep.m in %s", parallelExamples);
end
parallelOctave = fullfile(OCTAVE_HOME(), "bin", "octave-cli");
% A sweep in a child Octave, at most 240 s; its status and output.
function [status, output] = parallelSweep(examples, plugins, arguments, prefix = "")
  code = sprintf(["addpath(\"%s\"); r = parallel_sweep(\"values\", 8, \"plugins\", \"%s\"%s); " ...
                  "printf(\"runs %%d equal %%d nan %%d distinct %%d\\n\", numel(r.runs), " ...
                  "sum([r.runs.equal]), sum([r.runs.nan]), ! isequal(r.serial{1}, r.serial{2}));"], ...
                 examples, plugins, arguments);
  [status, output] = system(sprintf(["%s env OPENBLAS_NUM_THREADS=1 timeout -k 5 240 %s --no-gui --norc " ...
                                     "--no-history --no-window-system -q --eval %s 2>&1"], prefix, ...
                                    fullfile(OCTAVE_HOME(), "bin", "octave-cli"), parallelQuote(code)));
end
function quoted = parallelQuote(text)
  quoted = ["'" strrep(text, "'", "'\\''") "'"];
end
% Checks a sweep's output: all its runs equal and without NaN, and the
% results of two damping values distinct (else a mix-up of the values'
% order could not show).
function parallelCheck(what, status, output, expectedRuns)
  counts = str2double(regexp(output, 'runs (\d+) equal (\d+) nan (\d+) distinct (\d+)', "tokens", "once"));
  if (status != 0 || numel(counts) != 4 || any(isnan(counts)))
    error("velmoraTest:parallel", "parallelTest: %s: the sweep failed (status %d):\n%s", what, status, output);
  end
  if (! isequal(counts(:)', [expectedRuns expectedRuns 0 1]))
    error("velmoraTest:parallel", ["parallelTest: %s: %d runs (expected %d), %d equal to the serial run, " ...
          "%d with NaN, distinct values' results %d:\n%s"], what, counts(1), expectedRuns, counts(2), ...
          counts(3), counts(4), output);
  end
  printf("%s", output);
end

% Whether a process runs (exists and is no zombie).
function running = parallelRunning(pid)
  [status, state] = system(sprintf("ps -o stat= -p %d", pid));
  running = status == 0 && ! isempty(strtrim(state)) && strtrim(state)(1) != "Z";
end

%% Two local workers.
[status, output] = parallelSweep(parallelExamples, pluginDir, ", \"workers\", 2");
parallelCheck("parcellfun on 2 workers", status, output, 2);

%% A cluster of one server on 127.0.0.1, in a network namespace of its own.
if (getuid() != 0)
  printf("parallelTest: the cluster part is not run: it needs root, to keep the server in a network namespace of its own\n");
  return;
end
parallelNamespace = sprintf("velmora-pserver-%d", getpid());
parallelInside = ["ip netns exec " parallelNamespace];
[status, output] = system(sprintf("ip netns add %s && %s ip link set lo up 2>&1", parallelNamespace, parallelInside));
if (status != 0)
  error("velmoraTest:parallel", "parallelTest: no network namespace for the server: %s", output);
end
parallelFolder = tempname();
mkdir(parallelFolder);
parallelPidFile = sprintf("/tmp/.octave-%s.pid", gethostname());
parallelServerPid = [];
parallelServerProcesses = [];
left = [];
unwind_protect
  % Another pserver of this machine holds the pid-file and the ports: wait
  % for it at most 120 s.
  for wait = 1:600
    if (! exist(parallelPidFile, "file"))
      break;
    end
    pause(0.2);
  end
  if (exist(parallelPidFile, "file"))
    error("velmoraTest:parallel", "parallelTest: another pserver runs on this machine (%s)", parallelPidFile);
  end
  serverPlugins = pluginDir;
  serverExamples = parallelExamples;
  serverPlugins = fullfile(parallelFolder, "plugins");
  serverExamples = fullfile(parallelFolder, "examples");
  mkdir(serverPlugins);
  mkdir(serverExamples);
  copyfile(fullfile(pluginDir, "*"), serverPlugins);
  copyfile(fullfile(parallelExamples, "parallel_sweep.m"), serverExamples);
  copyfile(fullfile(parallelExamples, "pendulum_point.m"), serverExamples);
  system(sprintf("chmod -R a+rX %s", parallelQuote(parallelFolder)));
  asUser = [parallelInside " setpriv --reuid=nobody --regid=nogroup --clear-groups"];
  serverBinary = fullfile(fileparts(which("pserver")), "bin", "octave-pserver");
  if (! exist(serverBinary, "file"))
    serverBinary = "/usr/libexec/octave-pserver";
  end
  [status, output] = system(sprintf( ...
    "cd /tmp && timeout -k 5 30 %s env HOME=%s OPENBLAS_NUM_THREADS=1 %s --octave-binary %s --no-auth >%s 2>&1", ...
    asUser, parallelQuote(parallelFolder), serverBinary, parallelOctave, ...
    parallelQuote(fullfile(parallelFolder, "server.log"))));
  if (status != 0)
    error("velmoraTest:parallel", "parallelTest: pserver did not start (status %d): %s", status, ...
          fileread(fullfile(parallelFolder, "server.log")));
  end
  % The server writes its pid-file once it runs: wait at most 20 s.
  for wait = 1:100
    if (exist(parallelPidFile, "file"))
      parallelServerPid = str2double(fileread(parallelPidFile));
      if (! isnan(parallelServerPid))
        break;
      end
    end
    pause(0.2);
  end
  if (isempty(parallelServerPid) || isnan(parallelServerPid) || ! exist(sprintf("/proc/%d", parallelServerPid), "dir"))
    parallelServerPid = [];
    error("velmoraTest:parallel", "parallelTest: no running pserver after 20 s (%s): %s", parallelPidFile, ...
          fileread(fullfile(parallelFolder, "server.log")));
  end

  [status, output] = parallelSweep(serverExamples, serverPlugins, ...
                                   ", \"workers\", 2, \"hosts\", {\"127.0.0.1\"}, \"tls\", false, \"serverJobs\", 2", ...
                                   parallelInside);
  parallelCheck("netcellfun on one pserver at 127.0.0.1", status, output, 3);
unwind_protect_cleanup
  if (! isempty(parallelServerPid))
    % The server and every process under it, then the server stopped by its pid.
    [~, table] = system("ps -e -o pid= -o ppid=");
    table = reshape(sscanf(table, "%d"), 2, []);
    parallelServerProcesses = parallelServerPid;
    while (true)
      under = setdiff(table(1, ismember(table(2, :), parallelServerProcesses)), parallelServerProcesses);
      if (isempty(under))
        break;
      end
      parallelServerProcesses = [parallelServerProcesses under];
    end
    kill(parallelServerPid, 15);
    alive = @(pids) pids(arrayfun(@parallelRunning, pids));
    for wait = 1:50
      if (isempty(alive(parallelServerProcesses)))
        break;
      end
      pause(0.2);
    end
    left = alive(parallelServerProcesses);
    for p = left
      kill(p, 9);
    end
    if (! isempty(left))
      unlink(parallelPidFile);
    end
  end
  system(sprintf("ip netns delete %s", parallelNamespace));
  recursiveRmdir = confirm_recursive_rmdir(false);
  rmdir(parallelFolder, "s");
  confirm_recursive_rmdir(recursiveRmdir);
end_unwind_protect
if (! isempty(left))
  error("velmoraTest:parallel", "parallelTest: processes of the pserver left 10 s after it was stopped: %s", ...
        mat2str(left));
end
if (exist(parallelPidFile, "file"))
  error("velmoraTest:parallel", "parallelTest: the pserver's pid-file %s is left", parallelPidFile);
end
