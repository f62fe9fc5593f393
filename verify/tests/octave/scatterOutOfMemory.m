function rows = scatterOutOfMemory()
  % rows = scatterOutOfMemory(): the index-list plug-ins' calls that run out
  % of memory in Octave, {plug-in, setup, headroom, call, identifier, message}
  % (outOfMemoryRows): the private copy of a 160 MB target (scatterSumScaled's
  % copy of its own), and a range Octave cannot expand as an input.
  MB = 2^20;
  big = "x = zeros(1, 2e7); x(end) = 5; u = uint32(1);";
  range = "r = 1:2^31; u = uint32(1);";  % 16 GB once expanded
  copy = @(name, call) {name, big, 60 * MB, call, "velmora:InternalError", ...
                        sprintf("%s: Input 1 cannot be copied to be updated in place: out of memory.", name)};
  expand = @(name, call, input) {name, range, 200 * MB, call, "velmora:SparsitySorting", ...
                                 sprintf("%s: Internal Error. Input %d could not be expanded into memory by the host.", name, input)};
  rows = [
    copy("scatterSum", "scatterSum(x, u, 1, u)")
    expand("scatterSum", "scatterSum([1 2], u, r, u)", 3)
    copy("scatterIncrement", "scatterIncrement(x, u)")
    expand("scatterIncrement", "scatterIncrement(r, u)", 1)
    copy("scatterDecrement", "scatterDecrement(x, u)")
    {"scatterSumScaled", big, 60 * MB, "scatterSumScaled(x, u, 1, u, 1)", "velmora:SparsitySorting", ...
     "scatterSumScaled: Internal Error. The result array cannot be created."}
    expand("scatterSumScaled", "scatterSumScaled([1 2], u, r, u, 1)", 3)
    copy("scatterDeductProduct", "scatterDeductProduct(x, u, 1, u, 1, u)")
    copy("scatterDeductScaledProduct", "scatterDeductScaledProduct(x, u, 1, u, 1, 1, u)")
  ];
end
