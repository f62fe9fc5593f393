function limitAddressSpace(headroom)
  % limitAddressSpace(headroom): limits this Octave's address space to what it
  % has mapped now plus `headroom` bytes, so that an array larger than that
  % cannot be had.
  mapped = 1024 * str2double(regexp(fileread("/proc/self/status"), 'VmSize:\s*(\d+)', "tokens", "once"){1});
  limit = sprintf("%.0f", mapped + headroom);
  [status, output] = system(sprintf("prlimit --pid %d --as=%s:%s", getpid(), limit, limit));
  if (status != 0)
    error("velmoraTest:prlimit", "prlimit failed: %s", output);
  end
end
