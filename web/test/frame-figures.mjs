// The browser build's frame figures at the phone's size, each on a line of its own as
// `name: value` (as bench/run.sh prints its own), with the machine's load beside them: the fps while
// riding and the game's own milliseconds per frame (pathfall.workMs: the engine's frame, without
// the browser's compositing). The fps goal is judged only at low load (the one-minute load
// average below a quarter of the cores); a loaded machine's figure is reported, not judged.
export const rideFpsGoal = 58;

export function reportFrameFigures(ride, load, cores, size = '412x915') {
  const low = load < cores / 4;
  const lines = [
    `web_fps_ride_${size}: ${ride.fps.toFixed(1)}`,
    `web_game_ms_per_frame_ride_${size}: ${ride.workMs.toFixed(2)}`,
    `web_load_average: ${load.toFixed(2)}`,
    low ? `web_fps_ride goal (>= ${rideFpsGoal} at low load): ${ride.fps >= rideFpsGoal ? 'met' : 'not met'}`
        : `web_fps_ride goal (>= ${rideFpsGoal} at low load): not judged, load ${load.toFixed(2)} on ${cores} cores`,
  ];
  for (const l of lines) console.log(l);
  return lines;
}
