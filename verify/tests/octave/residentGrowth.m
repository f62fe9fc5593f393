function growth = residentGrowth(call, warmUp, calls)
  % growth = residentGrowth(call, warmUp, calls): how much the resident set
  % of this Octave grows, in kB, over `calls` calls of call() (an error is a
  % call too), after `warmUp` calls that let the heap settle.
  for k = 1:warmUp
    try
      call();
    end
  end
  before = resident();
  for k = 1:calls
    try
      call();
    end
  end
  growth = resident() - before;
end

function kB = resident()
  kB = str2double(regexp(fileread("/proc/self/status"), 'VmRSS:\s*(\d+)', "tokens", "once"){1});
end
