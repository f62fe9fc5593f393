function refusal = unassignedOutputs(name, requested, given)
  % refusal = unassignedOutputs(name, requested, given): {identifier, message}
  % of the host's refusal of a call to `name` that asked for `requested`
  % outputs when the plug-in filled `given`.
  refusal = {"velmora:UnassignedOutputs", ...
             sprintf("%s: called for %d outputs, but gives %d; no output was assigned", name, requested, given)};
end
