function cases = hostileCases()
  % cases = hostileCases(): every hostile class in every input position of
  % every plug-in, the other inputs valid. Fields: what, plugin, inputs,
  % identifiers (those the call may fail with), refused (it must fail),
  % message (the exact message it must fail with, "" when not fixed here).
  % Every registered plug-in, with its valid inputs, identifiers and data-test
  % messages from the facts the build writes (pluginEntries).
  plugins = pluginEntries();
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
    "sparse",          @(v) sparse(double(v(:, :))),     false
    "logical",         @(v) logical(v),                  false
  };
  cases = struct("what", {}, "plugin", {}, "inputs", {}, "identifiers", {}, "refused", {}, "message", {});
  for p = 1:numel(plugins)
    plugin = plugins(p).name;
    inputs = plugins(p).valid;
    identifiers = plugins(p).identifiers;
    for position = 1:numel(inputs)
      for h = 1:rows(hostile)
        [className, substitute, opaque] = hostile{h, :};
        called = inputs;
        called{position} = substitute(inputs{position});
        message = "";
        % Sized as the input it stands for, an opaque input passes every
        % count and size test and meets the data test.
        if (opaque && isequal(size(called{position}), size(inputs{position})))
          message = plugins(p).refusals{position};
        end
        cases(end + 1) = struct("what", sprintf("%s, input %d %s", plugin, position, className), "plugin", plugin, ...
                                "inputs", {called}, "identifiers", {identifiers}, "refused", opaque, "message", message);
      end
    end
  end
end
