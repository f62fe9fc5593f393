function rows = pagesOutOfMemory()
  % rows = pagesOutOfMemory(): the page products' calls that run out of
  % memory in Octave, {plug-in, setup, headroom, call, identifier, message}
  % (outOfMemoryRows): the result of two 80 MB page stacks.
  stacks = "H = zeros(2, 2, 2.5e6); H(end) = 1; J = H;";
  rows = cell(0, 6);
  for name = {"pagePremultiply", "pageCongruence"}
    rows(end + 1, :) = {name{1}, stacks, 40 * 2^20, sprintf("Y = %s(H, J)", name{1}), "velmora:InternalError", ...
                        [name{1} ": Failed to allocate array"]};
  end
end
