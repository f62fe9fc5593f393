% A value object of a class of the test's own: storage Octave cannot hand out
% as data.
classdef hostileObject
  properties
    value = 1;
  end
end
