function cases = hostileCases()
  % cases = hostileCases(): every hostile class in every input position of
  % every plug-in, the other inputs valid. Fields: what, plugin, inputs,
  % identifiers (those the call may fail with), refused (it must fail),
  % message (the exact message it must fail with, "" when not fixed here).
  u = @uint32;
  scatterIds = {"velmora:SparsitySorting", "velmora:InternalError"};
  pageIds = {"velmora:InternalError"};
  collocationIds = {"velmora:Discretization", "velmora:SparsitySorting", "velmora:InternalError"};
  lookupIds = {""};  % the default build raises its messages alone
  valid = {
    % plug-in, valid inputs, identifiers, data test ("index lists", "collocation", "")
    "scatterSum",                 {[1 2 3], u(1), 5, u(1)},                   scatterIds, "index lists"
    "scatterIncrement",           {[1 2 3], u(1)},                            scatterIds, "index lists"
    "scatterDecrement",           {[1 2 3], u(1)},                            scatterIds, "index lists"
    "scatterSumScaled",           {[1 2 3], u(1), 5, u(1), 2},                scatterIds, "index lists"
    "scatterDeductProduct",       {[1 2 3], u(1), 5, u(1), 2, u(1)},          scatterIds, "index lists"
    "scatterDeductScaledProduct", {[1 2 3], u(1), 5, u(1), 2, 3, u(1)},       scatterIds, "index lists"
    "pagePremultiply",            {[2 1; 1 2], [1 2; 3 4]},                   pageIds, ""
    "pageCongruence",             {[2 1; 1 2], [1 2; 3 4]},                   pageIds, ""
    "collocationResidual",        {[0 1 3; 1 1 0], [1 2 2; 0 -1 0.5], [0.5 0.25]}, collocationIds, "collocation"
    "nearestNodeLookup",          {[0 1 2 3], [0.4 0.5 2.9]},                 lookupIds, ""
  };
  roles = {"states", "states dot", "step sizes"};
  hostile = {
    % class, substitute for a valid input v, opaque (no data to hand out)
    "cell",            @(v) num2cell(v),                 true
    "struct scalar",   @(v) struct("a", 1),              true
    "struct array",    @(v) struct("a", num2cell(v)),    true
    "function handle", @(v) @sin,                        true
    "classdef object", @(v) hostileObject(),             true
    "handle object",   @(v) containers.Map(),            true
    "char",            @(v) char(double(v) + 48),        false
    "int64",           @(v) int64(v),                    false
    "uint64",          @(v) uint64(v),                   false
    "complex",         @(v) double(v) + 1i,              false
    "sparse",          @(v) sparse(double(v)),           false
    "logical",         @(v) logical(v),                  false
  };
  cases = struct("what", {}, "plugin", {}, "inputs", {}, "identifiers", {}, "refused", {}, "message", {});
  for p = 1:rows(valid)
    [plugin, inputs, identifiers, dataTest] = valid{p, :};
    for position = 1:numel(inputs)
      for h = 1:rows(hostile)
        [className, substitute, opaque] = hostile{h, :};
        called = inputs;
        called{position} = substitute(inputs{position});
        message = "";
        % Sized as the input it stands for, an opaque input passes every
        % count and size test and meets the data test.
        if (opaque && isequal(size(called{position}), size(inputs{position})))
          switch (dataTest)
            case "index lists"
              message = sprintf("%s: Internal Error. Input %d is not a numeric, char or logical array.", plugin, position);
            case "collocation"
              message = sprintf("%s: Internal Error. Input %d (%s) is not a numeric, char or logical array.", plugin, position, roles{position});
          end
        end
        cases(end + 1) = struct("what", sprintf("%s, input %d %s", plugin, position, className), "plugin", plugin, ...
                                "inputs", {called}, "identifiers", {identifiers}, "refused", opaque, "message", message);
      end
    end
  end
end
