function report = parallel_sweep(varargin)
  % report = parallel_sweep(name, value, ...): sweeps pendulum_point.m (the
  % steps of octave_demo.m with the plug-ins, for one damping coefficient)
  % over many damping values: serially with cellfun, over local worker
  % processes with parcellfun, and, when given host names or a connection,
  % over a cluster with netcellfun (all from Octave's "parallel" package,
  % Debian's octave-parallel). Prints the time of each run and fails (error)
  % unless every run's results equal the serial run's bit for bit (isequal)
  % and hold no NaN.
  %
  %   cd examples
  %   taskset -c 0,1 octave-cli --eval 'parallel_sweep("workers", 2, "plugins", "../build/octave");'
  %
  % Options (all optional):
  %   "workers"       local worker processes for parcellfun (default nproc())
  %   "values"        number of damping values, spread over [0, 1] (default 48)
  %   "plugins"       "package" (pkg load velmora) or a folder with the MEX
  %                   files (default $VELMORA_OCTAVE_PLUGINS, else build/octave
  %                   next to this folder)
  %   "hosts"         cell of server host names, each running pserver: the
  %                   sweep connects with pconnect, runs netcellfun and closes
  %   "connections"   an open pconnect connection to use instead (not closed)
  %   "serverPlugins" the plug-ins on the servers: "package" or a folder there
  %                   (default: the same as "plugins")
  %   "serverJobs"    worker processes on each server (network_set
  %                   "nlocaljobs"; default 0, as many as it has cores)
  %   "tls"           pconnect's use_tls (default true; Debian 12's
  %                   octave-parallel is built without TLS: give false, on a
  %                   network closed to others)
  %
  % Each server runs the sweep's points in its own Octave: this folder (for
  % pendulum_point.m) must exist at the same path there, and the plug-ins as
  % "serverPlugins" says; the sweep sends the addpath (or pkg load velmora)
  % through the connection before netcellfun.
  %
  % report: the fields "values", "serial" (the results, one cell per value)
  % and "runs" (a struct array: "name", "seconds", "equal", "nan").
  here = fileparts(mfilename("fullpath"));
  defaultPlugins = getenv("VELMORA_OCTAVE_PLUGINS");
  if (isempty(defaultPlugins))
    defaultPlugins = fullfile(here, "..", "build", "octave");
  end
  options = struct("workers", nproc(), "values", 48, "plugins", defaultPlugins, ...
                   "hosts", {{}}, "connections", [], "serverPlugins", "", ...
                   "serverJobs", 0, "tls", true);
  if (mod(numel(varargin), 2) != 0)
    error("parallel_sweep: options come as name, value pairs");
  end
  for i = 1:2:numel(varargin)
    if (! ischar(varargin{i}) || ! isfield(options, varargin{i}))
      error("parallel_sweep: unknown option %s", disp(varargin{i}));
    end
    options.(varargin{i}) = varargin{i + 1};
  end
  if (! strcmp(options.plugins, "package"))
    options.plugins = make_absolute_filename(options.plugins);
  end
  if (isempty(options.serverPlugins))
    options.serverPlugins = options.plugins;
  end

  pkg load parallel
  usePlugins(options.plugins);
  addpath(here);

  values = num2cell(linspace(0, 1, options.values));
  runs = struct("name", {}, "seconds", {}, "equal", {}, "nan", {});

  start = tic();
  serial = cellfun(@pendulum_point, values, "UniformOutput", false);
  runs(end + 1) = struct("name", "cellfun (serial)", "seconds", toc(start), "equal", true, ...
                         "nan", hasNaN(serial));

  start = tic();
  local = parcellfun(options.workers, @pendulum_point, values, "UniformOutput", false, ...
                     "VerboseLevel", 0);
  runs(end + 1) = struct("name", sprintf("parcellfun, %d workers", options.workers), ...
                         "seconds", toc(start), "equal", isequal(local, serial), "nan", hasNaN(local));

  if (! isempty(options.hosts) || ! isempty(options.connections))
    connections = options.connections;
    opened = isempty(connections);
    if (opened)
      try
        connections = pconnect(options.hosts, struct("use_tls", logical(options.tls)));
      catch failure
        error("parallel_sweep: pconnect to %s failed: %s%s", strjoin(options.hosts, ", "), ...
              failure.message, ifelse(options.tls, " (no TLS in this build? then \"tls\", false)", ""));
      end
    end
    unwind_protect
      servers = numel(connections) - 1;
      network_set(connections, "nlocaljobs", options.serverJobs);
      setup = sprintf("addpath(\"%s\"); %s", here, pluginCommand(options.serverPlugins));
      for s = 2:numel(connections)
        reval(setup, connections(s));
      end
      start = tic();
      remote = netcellfun(connections, @pendulum_point, values, "UniformOutput", false);
      runs(end + 1) = struct("name", sprintf("netcellfun, %d server(s)", servers), ...
                             "seconds", toc(start), "equal", isequal(remote, serial), ...
                             "nan", hasNaN(remote));
    unwind_protect_cleanup
      if (opened)
        sclose(connections);
      end
    end_unwind_protect
  end

  fprintf("parallel_sweep: %d damping values, %d results each, plug-ins: %s\n", ...
          numel(values), numel(serial{1}), options.plugins);
  for r = runs
    fprintf("  %-28s %8.3f s  %s\n", r.name, r.seconds, ...
            ifelse(r.equal && ! r.nan, "equal to the serial run", ...
                   ifelse(r.nan, "NaN in the results", "DIFFERENT from the serial run")));
  end
  failed = runs(! [runs.equal] | [runs.nan]);
  if (! isempty(failed))
    error("parallel_sweep: %s: results not equal to the serial run, or NaN in them", ...
          strjoin({failed.name}, "; "));
  end
  report = struct("values", {values}, "serial", {serial}, "runs", runs);
end

function usePlugins(where)
  eval(pluginCommand(where));
  if (exist("collocationResidual") != 3)
    error("parallel_sweep: no plug-ins from %s (build first, or pkg install the package)", where);
  end
end

function command = pluginCommand(where)
  if (strcmp(where, "package"))
    command = "pkg load velmora;";
  else
    command = sprintf("addpath(\"%s\");", where);
  end
end

function found = hasNaN(results)
  found = any(cellfun(@(r) any(isnan(r(:))), results));
end

function value = ifelse(condition, yes, no)
  if (condition)
    value = yes;
  else
    value = no;
  end
end
